/*
 * Checks the heights of the waveform's bars, moving and still, and the timing of the frames that
 * redraw them. The longest test plays the part of the drawing loop: it asks frameDelay how long to
 * sleep, moves its own clock on by that much and redraws when a bar has moved by a step. Time is a
 * plain number here, so nothing really waits.
 */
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
    // As shares of the 11 pt range these are 0.175, 0.3, 0.4, 0.275 and 0.15; the middle bar is
    // the tallest, at 3 + 0.4 * 11 = 7.4.
    const double expected[] = {4.925, 6.3, 7.4, 6.025, 4.65};
    for (int bar = 0; bar < WaveformBars::count; ++bar) {
        EXPECT_NEAR(WaveformBars::stillHeight(bar, 3, 14), expected[bar], 1e-9);
    }
}

// The frame timer wakes when a step is due and not before: no step is missed, every wake but the
// second-long ones of still bars draws, and frames stay a frame's time apart.
TEST(WaveformBars, EveryWakeDrawsAStepThatIsDue) {
    struct Case {
        double start;
        double step;
        double minHeight;
        double maxHeight;
    };
    // The large start times try the precision: near 8.3e8 doubles are about 1.2e-7 apart, still
    // far finer than a frame.
    const Case cases[] = {
        {0, 2, 3, 14},
        {8.3e8, 2, 3, 14}, // the wall clock's seconds since 2001
        {8.3e8 + 0.77, 1, 3, 14},
        {1234.5, 2, 0, 40},
    };
    constexpr double frame = 1.0 / WaveformBars::framesPerSecond;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        const auto heightsAt = [&](double time) {
            std::array<double, WaveformBars::count> heights{};
            for (int bar = 0; bar < WaveformBars::count; ++bar) {
                heights.at(static_cast<std::size_t>(bar)) =
                    WaveformBars::height(bar, time, c.minHeight, c.maxHeight);
            }
            return heights;
        };
        auto drawn = heightsAt(c.start);
        // Captures drawn by reference, so the distance is measured from the heights drawn last,
        // not from those at the start.
        const auto farthest = [&](double time) {
            const auto now = heightsAt(time);
            double most = 0;
            for (std::size_t bar = 0; bar < now.size(); ++bar) {
                most = std::max(most, std::abs(now.at(bar) - drawn.at(bar)));
            }
            return most;
        };
        int wakes = 0;
        int frames = 0;
        bool justDrawn = true;
        for (double time = c.start; time < c.start + 10; ++wakes) {
            const double delay =
                WaveformBars::frameDelay(drawn, time, c.step, c.minHeight, c.maxHeight, justDrawn);
            if (justDrawn) {
                ASSERT_GE(delay, frame - 1e-12);
            }
            // No step is due before the wake, unless the frame floor held it back.
            if (delay > frame) {
                // Probing stops 0.2 ms short of the wake, which leaves the delay a little room
                // around the moment the step falls due.
                for (double probe = time + 0.001; probe < time + delay - 2e-4; probe += 0.001) {
                    ASSERT_LT(farthest(probe), c.step) << "at " << probe - c.start;
                }
            }
            time += delay;
            justDrawn = farthest(time) >= c.step;
            if (justDrawn) {
                drawn = heightsAt(time);
                ++frames;
            }
        }
        // Equal counts mean that each wake drew. More than 20 frames in 10 seconds shows that the
        // bars really moved and the loop was not idle.
        EXPECT_EQ(frames, wakes);
        EXPECT_GT(frames, 20);
    }
    // Bars that cannot move wake a second apart.
    EXPECT_DOUBLE_EQ(WaveformBars::frameDelay({7, 7, 7, 7, 7}, 0, 2, 7, 7, false), 1);
}

TEST(WaveformBars, OutsideQmlPausedBarsStandStillAndPlayingOnesAnimate) {
    WaveformBars bars;
    EXPECT_FALSE(bars.animating());
    ASSERT_EQ(bars.heights().size(), 5);
    // The default range gives the same still row as 3 to 14 does above.
    EXPECT_NEAR(bars.heights()[2], 7.4, 1e-9);
    bars.setPlaying(true);
    EXPECT_TRUE(bars.animating());
    bars.setPlaying(false);
    EXPECT_FALSE(bars.animating());
    // Pausing goes back to the still heights: the first bar is at 3 + 0.175 * 11 = 4.925 again.
    EXPECT_NEAR(bars.heights()[0], 4.925, 1e-9);
}

} // namespace
} // namespace vumo::app
