/*
 * Feeds fixed numbers to valueText and secondsText and compares the resulting text, with most rows
 * chosen around sign, rounding and range edges.
 */
#include "VumoNotch/settings/ValueText.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <vector>

using namespace vumo;

TEST(ValueTextTest, ShowsTheWholePartTowardsZeroFollowedByTheSuffix) {
    struct Row {
        double value;
        const char* suffix;
        const char* text;
    };
    // The fraction is cut, not rounded: -20.7 gives -20. Both -0.5 and -0.0 must lose their minus
    // sign, NaN counts as 0, and huge or infinite values stop at plus or minus 2147483647.
    const std::vector<Row> rows{
        {12.9, " px", "12 px"},    {-0.5, " px", "0 px"},
        {-0.0, " px", "0 px"},     {-20, " px", "-20 px"},
        {-20.7, " px", "-20 px"},  {0.5, " s", "0 s"},
        {10, " s", "10 s"},        {1234.99, "", "1234"},
        {-3.2, "%", "-3%"},        {std::numeric_limits<double>::quiet_NaN(), " px", "0 px"},
        {1e300, "", "2147483647"}, {-std::numeric_limits<double>::infinity(), "", "-2147483647"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(app::valueText(row.value, QString::fromUtf8(row.suffix)), QString::fromUtf8(row.text))
            << row.value << " '" << row.suffix << "'";
    }
}

TEST(ValueTextTest, SecondsShowToATenthWithoutAFractionOnWholeSeconds) {
    // Tenths are rounded here: 9.96 becomes 10.0 and drops its ".0".
    const std::vector<std::pair<double, const char*>> rows{
        {1.5, "1.5 s"},
        {5, "5 s"},
        {0.5, "0.5 s"},
        {9.96, "10 s"},
        {3.74, "3.7 s"},
        {-0.01, "0 s"},
        {std::numeric_limits<double>::quiet_NaN(), "0 s"},
    };
    for (const auto& [seconds, text] : rows) {
        EXPECT_EQ(app::secondsText(seconds), QString::fromUtf8(text)) << seconds;
    }
}
