/*
 * Measures a line by its horizontal advance in the font fontFor() builds, so size is rounded as in
 * drawing.
 */
#include "VumoUI/text/FontTextMeasurer.h"

#include "VumoUI/tokens/Typography.h"

#include <QFontMetricsF>

namespace vumo::ui {

double FontTextMeasurer::width(std::string_view text, double size, QFont::Weight weight) const {
    const QFontMetricsF metrics(fontFor(FontToken{size, weight}));
    // The length is passed since a string_view need not end in a zero.
    return metrics.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

} // namespace vumo::ui
