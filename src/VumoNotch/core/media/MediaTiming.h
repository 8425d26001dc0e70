#pragma once

#include "VumoKit/support/Date.h"
#include "VumoServices/nowplaying/NowPlayingState.h"

#include <QString>

#include <optional>

namespace vumo::app {

// The time and progress rules the media widget and the expanded media card share. A duration or
// elapsed time that is not finite counts as absent.
struct MediaTiming {
    // How far the skip buttons jump, in seconds.
    static constexpr double skipInterval = 15;

    // "m:ss" of the whole seconds, minutes unbounded; "0:00" for a negative or non-finite time. Times
    // beyond a 64-bit count of seconds saturate instead of overflowing.
    static QString timeText(double seconds);
    // The value when it is a finite number.
    static std::optional<double> finite(std::optional<double> value);
    // The bar's length in seconds: the duration, but at least 1 s; an absent one counts as 1 s.
    static double span(std::optional<double> duration);
    // position ÷ span, clamped to 0…1; 0 when that is not a number.
    static double fraction(double position, double span);
    // The player's position at `now` from the record's last report; 0 without one.
    static double position(const services::NowPlayingState& state, kit::Date now);
    // A length a seek can land in: a finite duration above 0.
    static bool hasKnownLength(const services::NowPlayingState& state);
    // Both the duration and the elapsed time are known.
    static bool hasKnownTiming(const services::NowPlayingState& state);
    // Where the skip buttons go from `position`: never before the start nor past the span.
    static double skipBackTarget(double position);
    static double skipForwardTarget(double position, std::optional<double> duration);
};

} // namespace vumo::app
