#pragma once

#include "VumoKit/activity/ActivityPayloadFields.h"
#include "VumoServices/timers/VumoTimer.h"

#include <string>

namespace vumo::app {

// A countdown's length in words: "45 sec", "5 min", "1 hr 30 min", "1 min 30 sec".
std::string timerLengthText(kit::TimeInterval total);

// The pill that tells that a countdown reached zero, named by its label, else by its length. Each
// countdown has a pill of its own, so two ending together both show.
kit::ActivityPayloadFields timerEndedPill(const services::VumoTimer& timer);

} // namespace vumo::app
