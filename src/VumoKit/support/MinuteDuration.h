#pragma once

#include "VumoKit/support/Date.h"

namespace vumo::kit {

// Seconds for a minute setting: never shorter than one minute, and a value that is not a number
// counts as one minute.
constexpr TimeInterval minuteDuration(double minutes) {
    const TimeInterval seconds = minutes * 60.0;
    return seconds > 60.0 ? seconds : 60.0;
}

} // namespace vumo::kit
