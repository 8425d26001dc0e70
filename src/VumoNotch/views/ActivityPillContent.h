#pragma once

#include "VumoKit/activity/ActivityPayload.h"
#include "VumoKit/support/RawEnum.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace vumo::app {

// What the activity pill, and the ambient media row, draw for one payload: the payload's cases
// turned into plain values the QML views bind to. QML sees the glyph and the trailing accessory by
// their raw names, and each optional text as a flag and a text.
struct ActivityPillContent {
    Q_GADGET
    QML_VALUE_TYPE(activityPillContent)
    Q_PROPERTY(QString glyph READ glyphName)
    Q_PROPERTY(QString symbolName MEMBER symbolName)
    Q_PROPERTY(QColor glyphColor MEMBER glyphColor)
    Q_PROPERTY(double glyphSize MEMBER glyphSize)
    Q_PROPERTY(double ringFraction MEMBER ringFraction)
    Q_PROPERTY(QImage picture MEMBER picture)
    Q_PROPERTY(double pictureAspect MEMBER pictureAspect)
    Q_PROPERTY(bool showsText MEMBER showsText)
    Q_PROPERTY(bool hasTitle READ hasTitle)
    Q_PROPERTY(QString title READ titleText)
    Q_PROPERTY(bool hasSubtitle READ hasSubtitle)
    Q_PROPERTY(QString subtitle READ subtitleText)
    Q_PROPERTY(QString trailing READ trailingName)
    Q_PROPERTY(double barFill MEMBER barFill)
    Q_PROPERTY(QString barStyle MEMBER barStyle)
    Q_PROPERTY(QString barSpeed MEMBER barSpeed)
    Q_PROPERTY(QString trailingText MEMBER trailingText)
    Q_PROPERTY(QString trailingSymbol MEMBER trailingSymbol)
    Q_PROPERTY(QColor trailingColor MEMBER trailingColor)
    Q_PROPERTY(bool isPlaying MEMBER isPlaying)
    Q_PROPERTY(bool showsTransport MEMBER showsTransport)

public:
    enum class Glyph { symbol, artwork, progressRing, picture, none };
    enum class Trailing { bar, text, waveform, none, symbol };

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
    double barFill = 0; // 0 to 1 of the level track
    // The bar's look and how it moves to a new level, by the raw values of BarStyle and HUDSpeed.
    QString barStyle = QStringLiteral("white");
    QString barSpeed = QStringLiteral("instant");
    QString trailingText; // a percentage or a payload's text
    QString trailingSymbol;
    QColor trailingColor;
    bool isPlaying = true;
    bool showsTransport = false;

    // `mirroredFrame`: the latest captured picture of the source a mirrored glyph names, if any.
    static ActivityPillContent from(const kit::ActivityPayload& payload, bool expanded,
                                    const std::optional<QImage>& mirroredFrame, bool hasCommandHandler);

    QString glyphName() const;
    bool hasTitle() const { return title.has_value(); }
    QString titleText() const { return title.value_or(QString()); }
    bool hasSubtitle() const { return subtitle.has_value(); }
    QString subtitleText() const { return subtitle.value_or(QString()); }
    QString trailingName() const;

    friend bool operator==(const ActivityPillContent&, const ActivityPillContent&) = default;
};

} // namespace vumo::app

template <>
struct vumo::kit::EnumTable<vumo::app::ActivityPillContent::Glyph> {
    using E = vumo::app::ActivityPillContent::Glyph;
    static constexpr std::array cases{
        std::pair{E::symbol, std::string_view{"symbol"}}, std::pair{E::artwork, std::string_view{"artwork"}},
        std::pair{E::progressRing, std::string_view{"progressRing"}},
        std::pair{E::picture, std::string_view{"picture"}}, std::pair{E::none, std::string_view{"none"}}};
};

template <>
struct vumo::kit::EnumTable<vumo::app::ActivityPillContent::Trailing> {
    using E = vumo::app::ActivityPillContent::Trailing;
    static constexpr std::array cases{
        std::pair{E::bar, std::string_view{"bar"}}, std::pair{E::text, std::string_view{"text"}},
        std::pair{E::waveform, std::string_view{"waveform"}}, std::pair{E::none, std::string_view{"none"}},
        std::pair{E::symbol, std::string_view{"symbol"}}};
};
