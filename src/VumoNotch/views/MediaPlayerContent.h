#pragma once

#include "VumoKit/activity/ActivityPayload.h"
#include "VumoKit/settings/MediaBarStyle.h"
#include "VumoKit/settings/MediaWidgetStyle.h"
#include "VumoNotch/views/ActivityPillContent.h"
#include "VumoServices/nowplaying/NowPlayingState.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vumo::app {

// What the media widget and the expanded media card draw for one record at one moment: texts, the
// art, the progress and its paint, and which controls take input.
struct MediaPlayerContent {
    Q_GADGET
    QML_VALUE_TYPE(mediaPlayerContent)
    Q_PROPERTY(bool hasTitle MEMBER hasTitle)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(bool hasArtist MEMBER hasArtist)
    Q_PROPERTY(QString artist MEMBER artist)
    Q_PROPERTY(bool isPlaying MEMBER isPlaying)
    Q_PROPERTY(vumo::app::ActivityPillContent artwork MEMBER artwork)
    Q_PROPERTY(QString style MEMBER style)
    Q_PROPERTY(QString elapsedText MEMBER elapsedText)
    Q_PROPERTY(QString totalText MEMBER totalText)
    Q_PROPERTY(double fraction MEMBER fraction)
    Q_PROPERTY(bool scrubbing MEMBER scrubbing)
    Q_PROPERTY(bool takesDrags MEMBER takesDrags)
    Q_PROPERTY(bool showsSkips MEMBER showsSkips)
    Q_PROPERTY(QColor fillLeading MEMBER fillLeading)
    Q_PROPERTY(QColor fillTrailing MEMBER fillTrailing)
    Q_PROPERTY(bool fillIsGradient MEMBER fillIsGradient)

public:
    // The widget shows the player only for a record with a title.
    bool hasTitle = false;
    QString title;
    bool hasArtist = false;
    QString artist;
    bool isPlaying = false;
    // The art for an artwork view: its glyph is always artwork, without data when there is none.
    ActivityPillContent artwork;
    // The widget's layout: "stacked", "compact", "artwork" or "minimal"; empty on the card.
    QString style;
    QString elapsedText;
    QString totalText;
    double fraction = 0;
    bool scrubbing = false;
    bool takesDrags = false;
    // The card's 15 s buttons.
    bool showsSkips = false;
    QColor fillLeading;
    QColor fillTrailing;
    bool fillIsGradient = false;

    // The Desk widget: `position` is what the bar shows, `tint` the art's accent colour.
    static MediaPlayerContent widget(const services::NowPlayingState& state, double position, bool scrubbing,
                                     kit::MediaWidgetStyle style, kit::MediaBarStyle barStyle,
                                     const std::optional<QColor>& tint);
    // The expanded card, falling back on the activity's own title, subtitle and art.
    static MediaPlayerContent card(const services::NowPlayingState& state,
                                   const std::optional<kit::ActivityPayload>& payload, double position,
                                   bool scrubbing);

    friend bool operator==(const MediaPlayerContent&, const MediaPlayerContent&) = default;
};

} // namespace vumo::app
