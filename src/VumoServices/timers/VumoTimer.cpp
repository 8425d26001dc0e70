/*
 * Derives a countdown's time left, finish and progress from its stored state and a given moment,
 * changing nothing.
 */
#include "VumoServices/timers/VumoTimer.h"

#include <algorithm>

namespace vumo::services {

kit::TimeInterval VumoTimer::remaining(kit::Date at) const {
    if (startedAt) {
        return std::max(total - (at - *startedAt), 0.0);
    }
    return pausedRemaining.value_or(total);
}

bool VumoTimer::hasFinished(kit::Date at) const {
    return isRunning() && remaining(at) <= 0;
}

double VumoTimer::progress(const kit::ClockSource& clock) const {
    if (!(total > 0)) {
        return 0;
    }
    // With a `total` of 60 and 15 left, this gives 0.75.
    return 1 - remaining(clock.now()) / total;
}

} // namespace vumo::services
