#pragma once

#include "VumoKit/activity/ActivityPayloadFields.h"
#include "VumoKit/settings/SettingsStore.h"
#include "VumoServices/battery/BatteryEvent.h"

#include <optional>
#include <string>

namespace vumo::app {

// "3 hr 5 min remaining" from the battery's remaining seconds; none when it has no finite,
// non-negative time.
std::optional<std::string> batterySubtitle(std::optional<kit::TimeInterval> remaining);

// The pill for a battery event, given the battery's remaining time; none where the settings
// silence it.
std::optional<kit::ActivityPayloadFields> batteryPill(const services::BatteryEvent& event,
                                                      std::optional<kit::TimeInterval> remaining,
                                                      const kit::SettingsStore& settings);

} // namespace vumo::app
