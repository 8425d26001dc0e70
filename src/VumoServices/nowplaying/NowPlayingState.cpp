/*
 * Derives two things from a snapshot's fields: where playback stands at a given time, and a key
 * for the item.
 */
#include "VumoServices/nowplaying/NowPlayingState.h"

#include <QStringList>

namespace vumo::services {

std::optional<double> NowPlayingState::position(kit::Date time) const {
    if (!elapsed) {
        return std::nullopt;
    }
    if (!elapsedAsOf || playbackRate == 0) {
        return elapsed;
    }
    double p = *elapsed + playbackRate * (time - *elapsedAsOf);
    // Negated so that NaN becomes 0 too. From 100 s at rate 1, 30 s later gives 130, which a
    // duration of 120 cuts to 120.
    if (!(p >= 0)) {
        p = 0;
    }
    if (duration && !(p < *duration)) {
        p = *duration;
    }
    return p;
}

QString NowPlayingState::itemKey() const {
    if (contentItemIdentifier) {
        return *contentItemIdentifier;
    }
    QStringList pieces;
    for (const auto* piece : {&title, &artist, &album}) {
        if (*piece) {
            pieces.push_back(**piece);
        }
    }
    return pieces.join(QLatin1Char('|'));
}

} // namespace vumo::services
