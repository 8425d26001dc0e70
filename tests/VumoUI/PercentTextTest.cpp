#include "VumoUI/text/PercentText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vumo::ui {
namespace {

TEST(PercentText, CutsTowardZeroWithoutLosingExactHundredths) {
    const struct {
        double fraction;
        const char* text;
    } cases[] = {
        {0.5, "50%"},    {0.29, "29%"},      {0.28, "28%"},
        {0.7, "70%"},    {0.567, "56%"},     {0.999, "99%"},
        {0.99, "99%"},   {1.0, "100%"},      {0.0, "0%"},
        {-0.0, "0%"},    {0.001, "0%"},      {-0.005, "0%"},
        {-0.29, "-29%"}, {1.234567, "123%"}, {0.57, "57%"},
        {0.58, "58%"},   {1e-300, "0%"},     {12345.6789, "1234567%"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(percentText(c.fraction), c.text) << c.fraction;
    }
}

TEST(PercentText, HoldsValuesOutsideTheWholeNumberRangeAtItsEnds) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(percentText(std::nan("")), "0%");
    EXPECT_EQ(percentText(inf), "9223372036854775807%");
    EXPECT_EQ(percentText(-inf), "-9223372036854775808%");
    EXPECT_EQ(percentText(1e300), "9223372036854775807%");
    EXPECT_EQ(percentText(-1e17), "-9223372036854775808%");
    EXPECT_EQ(percentText(std::numeric_limits<double>::max()), "9223372036854775807%");
    // Just inside the range the digits are kept.
    EXPECT_EQ(percentText(9.2e16), "9200000000000000000%");
}

} // namespace
} // namespace vumo::ui
