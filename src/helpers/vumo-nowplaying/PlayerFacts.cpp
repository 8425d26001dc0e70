/*
 * Extrapolates a player's position from its last report, on a monotonic clock shared within the
 * process.
 */
#include "helpers/vumo-nowplaying/PlayerFacts.h"

#include <QElapsedTimer>

#include <algorithm>

namespace vumo::nowplaying {

std::optional<double> PlayerFacts::positionAt(std::int64_t nowMs) const {
    if (!position) {
        return std::nullopt;
    }
    // A report of 12 s at 1000 ms with rate 1.5 gives 15 s at 3000 ms, or still 12 s when paused.
    return std::max(0.0, *position + playbackRate() * static_cast<double>(nowMs - positionAsOfMs) / 1000.0);
}

std::int64_t PlayerFacts::monotonicMs() {
    static const QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

} // namespace vumo::nowplaying
