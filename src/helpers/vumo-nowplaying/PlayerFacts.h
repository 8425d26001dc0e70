#pragma once

#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <optional>

namespace vumo::nowplaying {

// What is known of one MPRIS player.
struct PlayerFacts {
    QString busName; // "org.mpris.MediaPlayer2.<suffix>"
    QString desktopEntry;
    QString playbackStatus; // "Playing", "Paused" or "Stopped"
    double rate = 1;
    std::optional<bool> shuffle;
    QString loopStatus;               // "None", "Track", "Playlist"; empty when the player has none
    QVariantMap metadata;             // plain values: texts, text lists, numbers; object paths as texts
    std::optional<double> position;   // seconds, at positionAsOfMs
    std::int64_t positionAsOfMs = 0;  // on a monotonic clock
    std::uint64_t startedPlaying = 0; // when it last started playing, as a sequence number; 0: never

    bool isPlaying() const { return playbackStatus == QLatin1String("Playing"); }
    bool isPaused() const { return playbackStatus == QLatin1String("Paused"); }
    // Players keep Rate while paused; the rate of what is heard is 0 then.
    double playbackRate() const { return isPlaying() ? rate : 0.0; }
    // The position now, extrapolated between reports.
    std::optional<double> positionAt(std::int64_t nowMs) const;

    // The clock positions are stamped with.
    static std::int64_t monotonicMs();
};

} // namespace vumo::nowplaying
