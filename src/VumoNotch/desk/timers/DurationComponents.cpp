/*
 * Splits a duration into the picker's three wheels and joins them again after one has moved, with
 * wholeSeconds bringing the input into range first.
 */
#include "VumoNotch/desk/timers/DurationComponents.h"

#include <algorithm>
#include <cmath>

namespace vumo::app {

int DurationComponents::wholeSeconds(double duration) {
    if (std::isnan(duration)) {
        return 0;
    }
    // Clamped while still a double, so infinity becomes 86399 before the cast to int.
    return static_cast<int>(std::clamp(std::trunc(duration), 0.0, double(longest)));
}

DurationComponents DurationComponents::of(double duration) {
    const int d = wholeSeconds(duration);
    return {d / 3600, d % 3600 / 60, d % 60};
}

int DurationComponents::rowCount(Wheel wheel) {
    return wheel == Wheel::hours ? 24 : 60;
}

int DurationComponents::withWheel(double duration, Wheel wheel, int value) {
    // From 3725.9 s the wheels read 1, 2 and 5; minutes set to 75 stop at 59, and the total is
    // 7145.
    DurationComponents next = of(duration);
    const int shown = std::clamp(value, 0, rowCount(wheel) - 1);
    switch (wheel) {
    case Wheel::hours:
        next.hours = shown;
        break;
    case Wheel::minutes:
        next.minutes = shown;
        break;
    case Wheel::seconds:
        next.seconds = shown;
        break;
    }
    return next.total();
}

} // namespace vumo::app
