#pragma once

#include "VumoKit/support/Date.h"
#include "VumoServices/nowplaying/NowPlayingState.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <variant>

namespace vumo::services {

// The helper's line protocol: one JSON object per line, {"payload": {...}, "diff": true|false},
// whole lines also naming the followed player's bus name as "player".
class NowPlayingProtocol {
public:
    // The longest side of the album art the helper sends, in pixels: larger art is scaled down to it.
    // Four times the largest art the notch draws, for screens of up to four pixels a point.
    static constexpr int artworkLargestSide = 512;

    struct Line {
        QJsonObject payload;
        bool diff = false; // only the JSON boolean true counts
        QString player;    // empty when the line names none (or not as a string)
    };

    // A non-empty line, parsed; or the trace message that says why it is dropped.
    static std::variant<Line, QString> parse(const QByteArray& line);

    // Folds a payload into `state`: a key of the right type sets its field, null or another type
    // clears it (with a few fixed fallbacks), an absent key keeps it. "elapsedTime" is stamped `now`.
    static void merge(const QJsonObject& payload, NowPlayingState& state, kit::Date now);

    // Standard Base64 with padding; none for anything else.
    static std::optional<QByteArray> decodeBase64(const QString& text);
};

} // namespace vumo::services
