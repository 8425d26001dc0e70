#include "VumoUI/text/PercentText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vumo::ui {
namespace {

TEST(PercentText, RoundsToTheNearestWholePercentOfTheDecimalValue) {
    // What PulseAudio holds after `pactl set-sink-volume … 55%` and `… 70%`: whole steps of
    // 1/65536, just below the fraction asked for. Halves go away from zero, taken on the decimal
    // value: 0.285 × 100 is just below 28.5 in binary.
    constexpr double pulse55 = 36044.0 / 65536;
    constexpr double pulse70 = 45875.0 / 65536;
    const struct {
        double fraction;
        const char* text;
    } cases[] = {
        {pulse55, "55%"},   {pulse70, "70%"},  {0.6999, "70%"},
        {0.7, "70%"},       {0.29, "29%"},     {0.567, "57%"},
        {0.564, "56%"},     {0.999, "100%"},   {0.99, "99%"},
        {1.0, "100%"},      {0.0, "0%"},       {-0.0, "0%"},
        {0.004, "0%"},      {0.005, "1%"},     {0.285, "29%"},
        {-0.005, "-1%"},    {-0.29, "-29%"},   {1e-300, "0%"},
        {0.0999, "10%"},    {9.9951, "1000%"}, {0.5, "50%"},
        {0.28, "28%"},      {0.001, "0%"},     {0.57, "57%"},
        {1.234567, "123%"}, {0.58, "58%"},     {12345.6789, "1234568%"},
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
