/*
 * Renders the mood symbol centred on a dark disc and gives it the same two rim shadows as the
 * drawn characters.
 */
#include "VumoUI/buddy/MoodProp.h"

#include "VumoUI/buddy/BuddyPalette.h"
#include "VumoUI/symbols/SymbolCatalogue.h"

namespace vumo::ui {

Layer MoodProp::layer(double scale) const {
    // The disc starts at (0, 0), so HangingBuddy::paint shifts it back by half the diameter, 9, to
    // scale it about its centre.
    const QRectF disc(0, 0, diameter, diameter);
    return Layer::render(disc, 4, scale,
                         [&](QPainter& p) {
                             p.setPen(Qt::NoPen);
                             p.setBrush(Buddy::fill.toQColor());
                             p.drawEllipse(disc);
                             p.setFont(SymbolCatalogue::font(9));
                             p.setPen(Buddy::bone.toQColor());
                             p.drawText(disc, Qt::AlignCenter, SymbolCatalogue::glyph(symbol));
                         })
        .withShadow(Buddy::rim.toQColor(), 0.9)
        .withShadow(Buddy::rim.withOpacity(0.75 * 0.7).toQColor(), 1.4);
}

} // namespace vumo::ui
