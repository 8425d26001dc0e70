#pragma once

#include "VumoKit/support/Date.h"
#include "VumoServices/nowplaying/RepeatMode.h"
#include "VumoServices/nowplaying/ShuffleMode.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace vumo::services {

// One snapshot of what is playing and how.
struct NowPlayingState {
    bool isPlaying = false;
    std::optional<QString> title;
    std::optional<QString> artist;
    std::optional<QString> album;
    std::optional<QString> genre;
    std::optional<QString> composer;
    std::optional<double> duration; // seconds
    std::optional<double> elapsed;  // seconds, valid at elapsedAsOf
    std::optional<kit::Date> elapsedAsOf;
    double playbackRate = 0; // 1 is normal speed, 0 stopped or paused
    std::optional<QString> bundleIdentifier;
    bool isMusicApp = false;
    std::optional<QString> mediaType;
    std::optional<std::int64_t> trackNumber;
    std::optional<std::int64_t> queueIndex;
    std::optional<std::int64_t> totalQueueCount;
    std::optional<ShuffleMode> shuffle;
    std::optional<RepeatMode> repeatMode;
    std::optional<QString> contentItemIdentifier;
    std::optional<QString> artworkMimeType;
    std::optional<QByteArray> artwork;

    // Nothing to show: no title, artist or album.
    bool isEmpty() const { return !title && !artist && !album; }
    // The playback position at `time`, extrapolated from the last report.
    std::optional<double> position(kit::Date time) const;
    // Tells a new item from an update of the same one.
    QString itemKey() const;

    friend bool operator==(const NowPlayingState&, const NowPlayingState&) = default;
};

} // namespace vumo::services
