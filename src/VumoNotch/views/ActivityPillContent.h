#pragma once

#include "VumoKit/activity/ActivityPayload.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace vumo::app {

// What the activity pill, and the ambient media row, draw for one payload: the payload's cases
// turned into plain values the QML views bind to.
struct ActivityPillContent {
    enum class Glyph { symbol, artwork, progressRing, picture, none };
    enum class Trailing { bar, text, waveform, none };

    Glyph glyph = Glyph::none;
    QString symbolName;
    QColor glyphColor;
    std::optional<QByteArray> artworkData; // absent: no art
    double glyphSize = 0;                  // side of the artwork square, height of the picture
    double ringFraction = 0;
    QImage picture; // the captured frame of a mirrored activity
    double pictureAspect = 1;

    bool showsText = false;
    std::optional<QString> title;
    std::optional<QString> subtitle; // only in an expanded pill

    Trailing trailing = Trailing::none;
    double barFill = 0;   // 0 to 1 of the level track
    QString trailingText; // a percentage or a payload's text
    bool isPlaying = true;
    bool showsTransport = false;

    // `mirroredFrame`: the latest captured picture of the source a mirrored glyph names, if any.
    static ActivityPillContent from(const kit::ActivityPayload& payload, bool expanded,
                                    const std::optional<QImage>& mirroredFrame, bool hasCommandHandler);

    QVariantMap toQml() const;
};

} // namespace vumo::app
