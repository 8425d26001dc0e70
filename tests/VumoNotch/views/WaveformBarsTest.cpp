#include "VumoNotch/views/WaveformBars.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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

TEST(WaveformBars, NextFrameComesNoLaterThanTheFirstStepThatIsDue) {
    struct Case {
        double start;
        double step;
        double minHeight;
        double maxHeight;
        int mostWakes; // over ten seconds; a frame at every thirtieth of a second would be 300
    };
    const Case cases[] = {
        {0, 2, 3, 14, 210},
        {8.3e8, 2, 3, 14, 210}, // the wall clock's seconds since 2001
        // Finer steps or a larger range wake at up to the frame rate.
        {8.3e8 + 0.77, 1, 3, 14, 301},
        {1234.5, 2, 0, 40, 301},
    };
    constexpr double frame = 1.0 / WaveformBars::framesPerSecond;
    for (const auto& c : cases) {
        const auto heightsAt = [&](double time) {
            std::array<double, WaveformBars::count> heights{};
            for (int bar = 0; bar < WaveformBars::count; ++bar) {
                heights.at(static_cast<std::size_t>(bar)) =
                    WaveformBars::height(bar, time, c.minHeight, c.maxHeight);
            }
            return heights;
        };
        auto drawn = heightsAt(c.start);
        const auto movedAt = [&](double time) {
            std::array<double, WaveformBars::count> moved{};
            const auto now = heightsAt(time);
            for (std::size_t bar = 0; bar < moved.size(); ++bar) {
                moved.at(bar) = std::abs(now.at(bar) - drawn.at(bar));
            }
            return moved;
        };
        int wakes = 0;
        for (double time = c.start; time < c.start + 10; ++wakes) {
            const double delay = WaveformBars::frameDelay(movedAt(time), c.step, c.minHeight, c.maxHeight);
            ASSERT_GE(delay, frame - 1e-12);
            // Beyond the one-frame floor, no bar reaches a step before the next wake.
            if (delay > frame) {
                for (double probe = time; probe < time + delay; probe += 0.002) {
                    const auto moved = movedAt(probe);
                    ASSERT_LT(*std::max_element(moved.begin(), moved.end()), c.step + 1e-9)
                        << c.start << " at " << probe - c.start;
                }
            }
            time += delay;
            const auto moved = movedAt(time);
            if (*std::max_element(moved.begin(), moved.end()) >= c.step) {
                drawn = heightsAt(time);
            }
        }
        EXPECT_LE(wakes, c.mostWakes) << c.start;
    }
    // Bars that cannot move wake a second apart.
    EXPECT_DOUBLE_EQ(WaveformBars::frameDelay({}, 2, 7, 7), 1);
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
