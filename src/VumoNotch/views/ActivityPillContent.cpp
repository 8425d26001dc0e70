/*
 * Flattens an activity payload into the plain values that the pill's views draw. from() starts
 * with a default content, fills the leading glyph, then decides on the text, then fills the
 * trailing accessory and the transport flag. The text step reads the glyph chosen before it, so
 * that order matters. Fields that belong to a case not taken keep their defaults, and the bar's
 * style and speed are not set here at all.
 */
#include "VumoNotch/views/ActivityPillContent.h"

#include "VumoKit/support/Level.h"
#include "VumoKit/support/Overloaded.h"
#include "VumoPlatform/support/QtBytes.h"
#include "VumoPlatform/support/QtText.h"
#include "VumoUI/activity/ActivityMetrics.h"
#include "VumoUI/text/PercentText.h"
#include "VumoUI/tokens/Vumo.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace vumo::app {

namespace {

using platform::toQString;

// Stone leaves the switch and shares the final return, which also gives a value outside the enum a
// usable colour.
QColor tintColor(kit::TintName tint) {
    namespace V = ui::Vumo;
    switch (tint) {
    case kit::TintName::brass:
        return V::Accent::x500.toQColor();
    case kit::TintName::sage:
        return V::Semantic::sage.toQColor();
    case kit::TintName::amber:
        return V::Semantic::amber.toQColor();
    case kit::TintName::oxblood:
        return V::Semantic::oxblood.toQColor();
    case kit::TintName::slate:
        return V::Semantic::slate.toQColor();
    case kit::TintName::stone:
        break;
    }
    return V::Stone::x100.toQColor();
}

} // namespace

// Depends only on its arguments, so equal inputs give contents that compare equal, and a view can
// use that to skip work.
ActivityPillContent ActivityPillContent::from(const kit::ActivityPayload& payload, bool expanded,
                                              const std::optional<QImage>& mirroredFrame,
                                              bool hasCommandHandler) {
    ActivityPillContent c;
    // The colour for glyphs without a tint of their own; only the SymbolTinted branch replaces it.
    c.glyphColor = ui::Vumo::Stone::x100.toQColor();
    // std::visit must be able to call the visitor with each alternative, so a new kind of glyph
    // needs a branch here.
    std::visit(kit::Overloaded{
                   [&](const kit::glyph::Symbol& g) {
                       c.glyph = Glyph::symbol;
                       c.symbolName = toQString(g.name);
                   },
                   [&](const kit::glyph::SymbolTinted& g) {
                       c.glyph = Glyph::symbol;
                       c.symbolName = toQString(g.name);
                       c.glyphColor = tintColor(g.tint);
                   },
                   [&](const kit::glyph::Artwork& g) {
                       c.glyph = Glyph::artwork;
                       // Without data the glyph is still artwork, with its size set, and
                       // artworkData stays absent so that the loader shows no picture.
                       if (g.data) {
                           c.artworkData = platform::toQByteArray(*g.data);
                       }
                       c.glyphSize = ui::ActivityMetrics::artworkSide(expanded);
                   },
                   [&](const kit::glyph::ProgressRing& g) {
                       c.glyph = Glyph::progressRing;
                       c.ringFraction = g.fraction;
                   },
                   [&](const kit::glyph::Mirrored& g) {
                       // Until a frame has been captured, the activity's own symbol stands in. The
                       // glyph is then symbol rather than picture, so the text rule below treats
                       // the pill like one with an ordinary symbol.
                       if (mirroredFrame) {
                           c.glyph = Glyph::picture;
                           c.picture = *mirroredFrame;
                           c.pictureAspect = g.aspect;
                           c.glyphSize = ui::ActivityMetrics::mirroredStripHeight(expanded);
                       } else {
                           c.glyph = Glyph::symbol;
                           c.symbolName = toQString(kit::symbol(kit::ActivityKind::mirroredActivity));
                       }
                   },
                   [&](const kit::glyph::None&) { c.glyph = Glyph::none; },
               },
               payload.leading());

    // A captured picture stands in for the text; a collapsed pill with a subtitle shows no text,
    // as the pill metrics measure it by its glyph alone.
    c.showsText = c.glyph != Glyph::picture && (expanded || !payload.subtitle().has_value());
    // With a title and a subtitle, a collapsed pill gets neither and an expanded one gets both.
    // With a title alone, both forms show it. When no text shows, title and subtitle stay absent,
    // so hasTitle and hasSubtitle are false.
    if (c.showsText) {
        c.title = toQString(payload.title());
        if (expanded) {
            c.subtitle = toQString(payload.subtitle());
        }
    }

    std::visit(kit::Overloaded{
                   [&](const kit::trailing::Bar& t) {
                       c.trailing = Trailing::bar;
                       // Clamped to the level track, so a fraction of 1.3 fills the bar and does
                       // not run past its end.
                       c.barFill = kit::clampedLevel(t.fraction);
                   },
                   [&](const kit::trailing::Percent& t) {
                       // A percentage is formatted here and shares the text accessory, so the
                       // views need no separate case for it.
                       c.trailing = Trailing::text;
                       c.trailingText = toQString(ui::percentText(t.fraction));
                   },
                   [&](const kit::trailing::Waveform& t) {
                       c.trailing = Trailing::waveform;
                       c.isPlaying = t.isPlaying;
                   },
                   [&](const kit::trailing::Text& t) {
                       c.trailing = Trailing::text;
                       c.trailingText = toQString(t.text);
                   },
                   [&](const kit::trailing::None&) { c.trailing = Trailing::none; },
                   [&](const kit::trailing::Symbol& t) {
                       c.trailing = Trailing::symbol;
                       c.trailingSymbol = toQString(t.name);
                       // Unlike the glyph's colour, this one is set only for a symbol; with other
                       // accessories trailingColor stays an invalid QColor.
                       c.trailingColor = tintColor(t.tint);
                   },
               },
               payload.trailing());

    // The same rule as the metrics that leave room for the buttons.
    c.showsTransport = hasCommandHandler && ui::ActivityMetrics::showsTransport(payload, expanded);
    return c;
}

// The names come from the EnumTable in the header. QML compares these strings, so renaming one
// there also means changing the views.
QString ActivityPillContent::glyphName() const {
    return toQString(kit::rawValue(glyph));
}

QString ActivityPillContent::trailingName() const {
    return toQString(kit::rawValue(trailing));
}

} // namespace vumo::app
