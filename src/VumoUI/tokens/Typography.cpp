/*
 * Starts from the application or fixed-pitch font, read anew on each call, and overrides its size
 * and weight.
 */
#include "VumoUI/tokens/Typography.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include <cmath>

namespace vumo::ui {

QFont fontFor(const FontToken& token) {
    QFont font = token.design == FontDesign::monospaced ? QFontDatabase::systemFont(QFontDatabase::FixedFont)
                                                        : QGuiApplication::font();
    // Pixel sizes are whole: 12.5 becomes 13.
    font.setPixelSize(static_cast<int>(std::lround(token.size)));
    font.setWeight(token.weight);
    return font;
}

} // namespace vumo::ui
