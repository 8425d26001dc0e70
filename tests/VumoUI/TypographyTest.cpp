/*
 * Checks that type tokens become the right QFont and that text is measured in that same font.
 * Which families get used depends on the machine, so the tests compare with the application font
 * or with loose bounds instead of fixed widths. Fonts need a running QGuiApplication.
 */
#include "VumoUI/tokens/Typography.h"
#include "VumoUI/text/FontTextMeasurer.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace vumo::ui {
namespace {

TEST(Typography, TokensBecomeTheApplicationOrTheFixedPitchFont) {
    const QFont numeric = fontFor(Vumo::Type_::numeric);
    // QFontInfo reports the font that was actually matched, not the one requested, so a missing
    // fixed-pitch family would show up here.
    EXPECT_TRUE(QFontInfo(numeric).fixedPitch());
    EXPECT_EQ(numeric.pixelSize(), 11);
    EXPECT_EQ(numeric.weight(), QFont::Medium);

    const QFont title = fontFor(Vumo::Type_::activityTitle);
    EXPECT_EQ(title.family(), QGuiApplication::font().family());
    EXPECT_EQ(title.pixelSize(), 13);
    EXPECT_EQ(title.weight(), QFont::DemiBold);
    EXPECT_EQ(fontFor(Vumo::Type_::timerDigits).family(), QGuiApplication::font().family());
}

TEST(FontTextMeasurer, MeasuresOneLineInTheDrawingFont) {
    const FontTextMeasurer measurer;
    EXPECT_EQ(measurer.width("", 13, QFont::DemiBold), 0);
    const double volume = measurer.width("Volume", 13, QFont::Normal);
    EXPECT_GT(volume, 20);
    // Twice the pixel size should nearly double the width; the factor 1.5 leaves room for hinting
    // and rounding.
    EXPECT_GT(measurer.width("Volume", 26, QFont::Normal), 1.5 * volume);
    // Equality is allowed, since a bold face need not be wider than the normal one.
    EXPECT_GE(measurer.width("Volume", 13, QFont::Bold), volume);
    // UTF-8 text arrives whole: "Café" is as wide as its four letters.
    EXPECT_NEAR(measurer.width("Café", 13, QFont::Normal),
                QFontMetricsF(fontFor({13, QFont::Normal})).horizontalAdvance(QStringLiteral("Café")), 1e-9);
}

} // namespace
} // namespace vumo::ui
