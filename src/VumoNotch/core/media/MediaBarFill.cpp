/*
 * Picks the two end colours of the progress fill: a drag overrides the style, and a plain paint is
 * the same colour twice, which isGradient relies on.
 */
#include "VumoNotch/core/media/MediaBarFill.h"

#include "VumoUI/tokens/Vumo.h"

namespace vumo::app {

namespace {

MediaBarFill plain(const QColor& color) {
    return {color, color};
}

} // namespace

MediaBarFill MediaBarFill::of(bool scrubbing, kit::MediaBarStyle style, const std::optional<QColor>& tint) {
    namespace tokens = ui::Vumo;
    if (scrubbing) {
        return plain(tokens::Accent::x400.toQColor());
    }
    const QColor stone = tokens::Stone::x200.toQColor();
    switch (style) {
    case kit::MediaBarStyle::monochrome:
        return plain(stone);
    case kit::MediaBarStyle::colored:
        return plain(tint.value_or(stone));
    case kit::MediaBarStyle::gradient:
        if (!tint) {
            return plain(stone);
        }
        // The tint's own alpha is replaced at both ends, so a translucent tint also runs from 0.75
        // to 1.
        QColor faded = *tint;
        faded.setAlphaF(0.75F);
        QColor full = *tint;
        full.setAlphaF(1);
        return {faded, full};
    }
    return plain(stone);
}

} // namespace vumo::app
