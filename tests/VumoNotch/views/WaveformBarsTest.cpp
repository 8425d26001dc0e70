#include "VumoNotch/views/WaveformBars.h"

#include <gtest/gtest.h>

namespace vumo::app {
namespace {

TEST(WaveformBars, MovingHeightsStayInTheRange) {
    for (int bar = 0; bar < WaveformBars::count; ++bar) {
        for (double t = 0; t < 20; t += 0.013) {
            const double h = WaveformBars::height(bar, t, 3, 14);
            ASSERT_GE(h, 3);
            ASSERT_LE(h, 14);
        }
    }
}

TEST(WaveformBars, EqualEndsGiveThatHeightMovingOrStill) {
    for (int bar = 0; bar < WaveformBars::count; ++bar) {
        EXPECT_DOUBLE_EQ(WaveformBars::height(bar, 123.4, 7, 7), 7);
        EXPECT_DOUBLE_EQ(WaveformBars::stillHeight(bar, 7, 7), 7);
    }
}

TEST(WaveformBars, StillRowReachesAtMostFortyPercentOfTheRange) {
    const double expected[] = {4.925, 6.3, 7.4, 6.025, 4.65};
    for (int bar = 0; bar < WaveformBars::count; ++bar) {
        EXPECT_NEAR(WaveformBars::stillHeight(bar, 3, 14), expected[bar], 1e-9);
    }
}

TEST(WaveformBars, OutsideQmlPausedBarsStandStillAndPlayingOnesAnimate) {
    WaveformBars bars;
    EXPECT_FALSE(bars.animating());
    ASSERT_EQ(bars.heights().size(), 5);
    EXPECT_NEAR(bars.heights()[2], 7.4, 1e-9);
    bars.setPlaying(true);
    EXPECT_TRUE(bars.animating());
    bars.setPlaying(false);
    EXPECT_FALSE(bars.animating());
    EXPECT_NEAR(bars.heights()[0], 4.925, 1e-9);
}

} // namespace
} // namespace vumo::app
