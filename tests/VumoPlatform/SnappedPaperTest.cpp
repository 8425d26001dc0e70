/*
 * Checks that snappedPaper turns a roughly measured page size, in points, into the exact size of
 * the standard paper it stands for. Two helpers convert millimetres and inches to points for a
 * table of sizes; a size that matches no paper comes back as it went in.
 */
#include "VumoPlatform/documents/PaperSource.h"

#include <gtest/gtest.h>

using vumo::platform::snappedPaper;

namespace {

// A point is 1/72 inch and an inch is 25.4 mm, so 210 mm comes to about 595.28 points.
constexpr double pointsPerMillimetre = 72 / 25.4;

QSizeF millimetres(double width, double height) {
    return QSizeF(width, height) * pointsPerMillimetre;
}

QSizeF inches(double width, double height) {
    return QSizeF(width, height) * 72;
}

} // namespace

TEST(SnappedPaper, MeasuredSizesComeOutAsThePaperTheyStandFor) {
    const struct {
        const char* name;
        QSizeF measured;
        QSizeF expected;
    } rows[] = {
        {"A4 in whole millimetres", millimetres(210, 297), {595.28, 841.89}},
        {"A4 in hundredths of an inch", inches(8.27, 11.69), {595.28, 841.89}},
        {"A4 landscape", millimetres(297, 210), {841.89, 595.28}},
        {"A3", millimetres(297, 420), {841.89, 1190.55}},
        {"A5", millimetres(148, 210), {419.53, 595.28}},
        {"B5", millimetres(176, 250), {498.90, 708.66}},
        {"Letter in whole millimetres", millimetres(216, 279), {612, 792}},
        {"Letter landscape", millimetres(279, 216), {792, 612}},
        {"Legal", millimetres(216, 356), {612, 1008}},
        {"Executive", millimetres(184, 267), {522, 756}},
        {"Tabloid", millimetres(279, 432), {792, 1224}},
        {"Tabloid landscape (Ledger)", millimetres(432, 279), {1224, 792}},
        {"a square is no paper", millimetres(100, 100), millimetres(100, 100)},
        {"A4 1.5 mm too wide", millimetres(211.5, 297), millimetres(211.5, 297)},
        {"A4 1.5 mm too short", millimetres(210, 295.5), millimetres(210, 295.5)},
        {"empty", QSizeF(0, 0), QSizeF(0, 0)},
    };
    for (const auto& row : rows) {
        const QSizeF snapped = snappedPaper(row.measured);
        // The tolerance is far below the rounding of the inputs, so the paper's own figures must
        // come back: 279 mm is 790.87 points, yet Letter's height has to come out as 792.
        EXPECT_NEAR(snapped.width(), row.expected.width(), 1e-9) << row.name;
        EXPECT_NEAR(snapped.height(), row.expected.height(), 1e-9) << row.name;
    }
}
