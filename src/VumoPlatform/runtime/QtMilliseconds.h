#pragma once

#include "VumoKit/support/Date.h"

#include <algorithm>
#include <cmath>

namespace vumo::platform {

// Seconds as the int milliseconds Qt's timers and waits take: an interval that is negative or not
// finite is 0, and a huge one stops short of int's limit (about 23 days).
inline int qtMilliseconds(kit::TimeInterval seconds) {
    const double ms = std::isfinite(seconds) ? std::clamp(seconds * 1000.0, 0.0, 2.0e9) : 0.0;
    return static_cast<int>(std::lround(ms));
}

} // namespace vumo::platform
