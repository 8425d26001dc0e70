#pragma once

#include "VumoKit/support/Date.h"
#include "VumoServices/timers/VumoTimer.h"

#include <QString>

#include <array>

namespace vumo::app {

// What the timer widget shows of its countdowns and of the choice of a new one's length.
struct TimerDisplay {
    // The chips' lengths, in the order they are drawn.
    static constexpr std::array<double, 3> presets{60, 300, 600};

    // The time left, taken up to the next whole second: "m:ss" below an hour, "h:mm:ss" from there
    // on. A time that is not a positive number reads "0:00"; a huge one saturates.
    static QString timeText(kit::TimeInterval remaining);
    // The share of the countdown's length that has gone by at `now`, within 0…1; 0 for a countdown
    // without length, so nothing is divided by zero.
    static double ringFraction(const services::VumoTimer& timer, kit::Date now);
    // "5m" for whole minutes below an hour, "1h" for hours from there on.
    static QString presetText(double preset);
    // The chip of `preset` is lit only when the chosen length is exactly its own.
    static bool presetSelected(double duration, double preset) { return duration == preset; }
    // A countdown shorter than a second is not started from the picker.
    static bool canStart(double duration) { return duration >= 1; }
};

} // namespace vumo::app
