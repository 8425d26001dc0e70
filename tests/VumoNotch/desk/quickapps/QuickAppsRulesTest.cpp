/*
 * Checks two rules of the quick apps widget that need no window: how many columns fit a width, and
 * what a tile's help text says.
 */
#include "VumoNotch/desk/quickapps/QuickAppsRules.h"

#include <gtest/gtest.h>

#include <limits>

namespace vumo::app {
namespace {

TEST(QuickAppsRules, FitsAsManyColumnsOfTheMinimumWidthAsTheWidthHoldsAndAlwaysOne) {
    struct Row {
        double width;
        int columns;
    };
    // Pairs such as 253.9 and 254 pin the exact width at which a column is added. NaN and infinity
    // expect one column because neither has an int value to convert to.
    const Row rows[]{
        {200, 3}, // 3 × 56 + 2 × 10 = 188 fits; four need 254
        {253.9, 3},
        {254, 4},
        {120, 1}, // two need 122
        {122, 2},
        {56, 1},
        {55, 1},
        {0, 1},
        {-20, 1},
        {std::numeric_limits<double>::quiet_NaN(), 1},
        {std::numeric_limits<double>::infinity(), 1},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(QuickAppsRules::columns(row.width), row.columns) << row.width;
    }
}

TEST(QuickAppsRules, AMissingAppsHelpTextSaysItIsNotInstalled) {
    EXPECT_EQ(QuickAppsRules::helpText(QStringLiteral("Files"), false), QStringLiteral("Files"));
    // The second argument is true for a missing app.
    EXPECT_EQ(QuickAppsRules::helpText(QStringLiteral("Files"), true),
              QStringLiteral("Files — not installed on this computer"));
    // A name is never read as a pattern.
    EXPECT_EQ(QuickAppsRules::helpText(QStringLiteral("100%1 Pro"), true),
              QStringLiteral("100%1 Pro — not installed on this computer"));
}

} // namespace
} // namespace vumo::app
