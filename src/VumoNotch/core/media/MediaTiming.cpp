/*
 * Turns a player's reports into numbers that the progress bar and time texts can show. Non-finite
 * values are dropped first, and span then gives a length of at least 1, so it can serve as a
 * divisor and as the limit for skipping forward.
 */
#include "VumoNotch/core/media/MediaTiming.h"

#include "VumoKit/support/SaturatingCast.h"

#include <algorithm>
#include <cmath>

namespace vumo::app {

QString MediaTiming::timeText(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) {
        return QStringLiteral("0:00");
    }
    const std::int64_t whole = kit::saturatingInt64(seconds);
    // Seconds are padded to two digits: 185 splits into 3 and 5 and reads 3:05.
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

std::optional<double> MediaTiming::finite(std::optional<double> value) {
    return value && std::isfinite(*value) ? value : std::nullopt;
}

double MediaTiming::span(std::optional<double> duration) {
    return std::max(finite(duration).value_or(1), 1.0);
}

double MediaTiming::fraction(double position, double span) {
    const double f = position / span;
    // The test must come before the clamp, which would let a NaN through. 30 of 120 gives 0.25.
    return std::isnan(f) ? 0 : std::clamp(f, 0.0, 1.0);
}

double MediaTiming::position(const services::NowPlayingState& state, kit::Date now) {
    // Works on a copy, so the caller's record keeps its values.
    services::NowPlayingState known = state;
    known.duration = finite(state.duration);
    known.elapsed = finite(state.elapsed);
    const double p = known.position(now).value_or(0);
    // A rate or timestamp out of range must not reach the texts as a non-number.
    return std::isfinite(p) ? p : 0;
}

bool MediaTiming::hasKnownLength(const services::NowPlayingState& state) {
    const auto duration = finite(state.duration);
    return duration && *duration > 0;
}

bool MediaTiming::hasKnownTiming(const services::NowPlayingState& state) {
    return finite(state.duration) && finite(state.elapsed);
}

double MediaTiming::skipBackTarget(double position) {
    return std::max(position - skipInterval, 0.0);
}

double MediaTiming::skipForwardTarget(double position, std::optional<double> duration) {
    // From 170 in a 180 s track the sum is 185, cut to 180.
    return std::min(position + skipInterval, span(duration));
}

} // namespace vumo::app
