/*
 * Builds the drawable content of a media player from a now-playing record, once for the widget and
 * once for the card. Both turn optional texts into a flag and a string, and derive the total time
 * and the progress from one span, so that text and bar agree. They differ in their fallbacks, in
 * the timing they need before taking drags, and in how the bar is coloured. Neither keeps any
 * state, so equal inputs give equal content.
 */
#include "VumoNotch/views/MediaPlayerContent.h"

#include "VumoKit/support/RawEnum.h"
#include "VumoNotch/core/media/MediaBarFill.h"
#include "VumoNotch/core/media/MediaTiming.h"
#include "VumoPlatform/support/QtBytes.h"
#include "VumoPlatform/support/QtText.h"
#include "VumoUI/tokens/Vumo.h"

#include <variant>

namespace vumo::app {

namespace {

// Takes the bytes by reference: GCC 12 at -O3 warns, wrongly, that a moved-in optional QByteArray may
// be used uninitialised. The copy shares the bytes.
ActivityPillContent artworkOf(const std::optional<QByteArray>& bytes) {
    ActivityPillContent art;
    art.glyph = ActivityPillContent::Glyph::artwork;
    art.artworkData = bytes;
    return art;
}

// The flag keeps a missing artist apart from one that is present but empty, as both leave the same
// empty string.
void setArtist(MediaPlayerContent& c, const std::optional<QString>& artist) {
    c.hasArtist = artist.has_value();
    c.artist = artist.value_or(QString());
}

} // namespace

MediaPlayerContent MediaPlayerContent::widget(const services::NowPlayingState& state, double position,
                                              bool scrubbing, kit::MediaWidgetStyle style,
                                              kit::MediaBarStyle barStyle,
                                              const std::optional<QColor>& tint) {
    MediaPlayerContent c;
    c.hasTitle = state.title.has_value();
    c.title = state.title.value_or(QString());
    setArtist(c, state.artist);
    c.isPlaying = state.isPlaying;
    c.artwork = artworkOf(state.artwork);
    c.style = platform::toQString(kit::rawValue(style));
    const double span = MediaTiming::span(state.duration);
    c.elapsedText = MediaTiming::timeText(position);
    c.totalText = MediaTiming::timeText(span);
    c.fraction = MediaTiming::fraction(position, span);
    c.scrubbing = scrubbing;
    // A known length is what the widget asks for here, whereas the card asks for known timing. The
    // skip buttons stay off, as their default is false.
    c.takesDrags = MediaTiming::hasKnownLength(state);
    const MediaBarFill fill = MediaBarFill::of(scrubbing, barStyle, tint);
    c.fillLeading = fill.leading;
    c.fillTrailing = fill.trailing;
    c.fillIsGradient = fill.isGradient();
    return c;
}

// Each field falls back by itself: a record with a title but no artist keeps its own title and
// takes the payload's subtitle. Without a payload the record stands alone.
MediaPlayerContent MediaPlayerContent::card(const services::NowPlayingState& state,
                                            const std::optional<kit::ActivityPayload>& payload,
                                            double position, bool scrubbing) {
    MediaPlayerContent c;
    std::optional<QString> title = state.title;
    std::optional<QString> artist = state.artist;
    std::optional<QByteArray> art = state.artwork;
    if (payload) {
        title = title ? title : platform::toQString(payload->title());
        artist = artist ? artist : platform::toQString(payload->subtitle());
        // The payload's art is used only if the record has none, the leading glyph is an artwork
        // and that artwork holds data. For any other kind of glyph get_if gives null.
        const auto* glyph = std::get_if<kit::glyph::Artwork>(&payload->leading());
        if (!art && glyph && glyph->data) {
            art = platform::toQByteArray(*glyph->data);
        }
    }
    c.hasTitle = title.has_value();
    c.title = title.value_or(QString());
    setArtist(c, artist);
    c.isPlaying = state.isPlaying;
    c.artwork = artworkOf(art);
    const bool known = MediaTiming::hasKnownTiming(state);
    const double span = MediaTiming::span(state.duration);
    c.elapsedText = MediaTiming::timeText(position);
    // Only the total is replaced by dashes when the timing is unknown; the elapsed text and the
    // fraction are still filled in.
    c.totalText = known ? MediaTiming::timeText(span) : QStringLiteral("--:--");
    c.fraction = MediaTiming::fraction(position, span);
    c.scrubbing = scrubbing;
    c.takesDrags = known;
    c.showsSkips = known;
    // Both ends get the same colour, so fillIsGradient can keep its default of false. The colour
    // changes for as long as a drag lasts.
    const QColor fill = (scrubbing ? ui::Vumo::Accent::x400 : ui::Vumo::Stone::x200).toQColor();
    c.fillLeading = fill;
    c.fillTrailing = fill;
    return c;
}

} // namespace vumo::app
