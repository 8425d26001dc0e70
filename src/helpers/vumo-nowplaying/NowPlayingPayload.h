#pragma once

#include "helpers/vumo-nowplaying/PlayerFacts.h"

#include <QJsonObject>
#include <QString>

#include <optional>
#include <vector>

namespace vumo::nowplaying {

// The helper's side of the line protocol: what a player's facts become in a line's "payload".
class NowPlayingPayload {
public:
    struct Artwork {
        QByteArray bytes;
        QString mimeType;
    };

    // The payload for a player, every key but "elapsedTime".
    static QJsonObject of(const PlayerFacts& player, const std::optional<Artwork>& artwork);
    // The keys of `after` whose value differs from `before`, and null for keys `after` lacks.
    static QJsonObject changes(const QJsonObject& before, const QJsonObject& after);
    // The player to follow: the one that most recently started playing, else a paused one (the
    // most recent), else none.
    static const PlayerFacts* followed(const std::vector<const PlayerFacts*>& players);
    // The player's desktop entry, else the suffix of its bus name.
    static QString applicationIdentifier(const PlayerFacts& player);
    // The image behind an "mpris:artUrl": a local file:// or a data: URI; none for anything else. Art
    // whose longer side is beyond NowPlayingProtocol::artworkLargestSide comes scaled down to it.
    static std::optional<Artwork> readArtwork(const QString& url);
};

} // namespace vumo::nowplaying
