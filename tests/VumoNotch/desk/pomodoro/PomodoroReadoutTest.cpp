/*
 * Checks how a pomodoro engine is turned into the widget's time, caption, block marks and ring.
 * The helpers build engines in a known state, idle, moved on by skips or paused, with their
 * running phase begun at the fixed instant t0. The readouts of time and ring are then asked for a
 * moment given as seconds after t0, so no test depends on the real clock. Most checks are tables
 * that include extreme lengths and block counts, where a plain conversion or division would fail.
 */
#include "VumoNotch/desk/pomodoro/PomodoroReadout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace vumo::app {
namespace {

using kit::PomodoroConfig;
using kit::PomodoroEngine;
using kit::PomodoroPhase;

// A fixed start; only the distance from it matters to the expected values.
const kit::Date t0 = kit::Date::fromSecondsSince1970(1'800'000'000.0);
constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Lengths are in minutes. The long break is fixed at 15.
PomodoroEngine idle(double work = 25, double shortBreak = 5, std::int64_t blocks = 4) {
    return PomodoroEngine(PomodoroConfig{work, shortBreak, 15, blocks});
}

// A clock started at t0, then moved on by `skips` skips at t0, so its phase began at t0.
PomodoroEngine skipped(int skips, PomodoroConfig config = {25, 5, 15, 4}) {
    PomodoroEngine engine(config);
    engine.start(t0);
    // Each skip ends one phase, so an even number lands in a focus block and an odd one in a
    // break. With four blocks to a set, 6 skips reach block 4 and 7 reach the long break.
    for (int i = 0; i < skips; ++i) {
        engine.skip(t0);
    }
    return engine;
}

PomodoroEngine pausedAt(PomodoroEngine engine, double seconds) {
    engine.pause(t0 + seconds);
    return engine;
}

// Writes marks as text, '#' for lit and '.' for unlit, so that a failed comparison shows the whole
// row.
std::string lights(const std::vector<bool>& marks) {
    std::string text;
    for (const bool lit : marks) {
        text += lit ? '#' : '.';
    }
    return text;
}

TEST(PomodoroReadout, TimeTextRoundsUpWhileRunningFreezesWhilePausedAndShowsTheFocusLengthWhileIdle) {
    struct Case {
        const char* what;
        PomodoroEngine engine;
        double at; // seconds after t0
        std::string text;
    };
    // Idle lengths drop the fraction of a second: 25.999 min is 1559.94 s, shown as 25:59. Less
    // than a minute, or not a number, is raised to 1:00. Endless lengths stop at the largest
    // 64-bit count of seconds, 9223372036854775807, which is 153722867280912930 minutes and 7
    // seconds.
    const std::vector<Case> cases{
        {"idle", idle(), 0, "25:00"},
        {"idle, minutes not wrapped into hours", idle(90), 0, "90:00"},
        {"idle, fraction of a second dropped", idle(25.999), 0, "25:59"},
        {"idle, at least a minute", idle(0.25), 0, "1:00"},
        {"idle, not a number counts as a minute", idle(nan), 0, "1:00"},
        {"idle, beyond any count saturates", idle(infinity), 0, "153722867280912930:07"},
        {"just started", skipped(0), 0, "25:00"},
        {"1499.2 s left shows the whole next second", skipped(0), 0.8, "25:00"},
        {"59.01 s left", skipped(0), 1500 - 59.01, "1:00"},
        {"a minute and a half left", skipped(0), 1500 - 90, "1:30"},
        {"ended, before the tick moves on", skipped(0), 1500, "0:00"},
        {"long past its end", skipped(0), 5000, "0:00"},
        {"short break", skipped(1), 1, "4:59"},
        {"paused keeps its remainder", pausedAt(skipped(0), 100), 900, "23:20"},
        {"two hours of focus", skipped(0, {120, 5, 15, 4}), 0, "120:00"},
        {"a phase without end saturates", skipped(0, {infinity, 5, 15, 4}), 10, "153722867280912930:07"},
    };
    // A running clock rounds up instead: 0.8 s in, 1499.2 s are left and show as 25:00. Paused
    // after 100 s it keeps 1400 s, 23:20, even when asked at 900 s, where a running one would show
    // 10:00.
    for (const Case& c : cases) {
        EXPECT_EQ(PomodoroReadout::timeText(c.engine, t0 + c.at), c.text) << c.what;
    }
}

TEST(PomodoroReadout, CaptionTellsTheLengthsThePauseTheBlockOrTheBreak) {
    struct Case {
        PomodoroEngine engine;
        std::string caption;
    };
    // Minutes are cut to whole numbers, 25.9 to 25 and 5.5 to 5. Not a number becomes 0 here,
    // unlike in the time text, and infinity the largest 64-bit integer. A pause replaces the block
    // number.
    const std::vector<Case> cases{
        {idle(), "25 min focus \u00b7 5 min break"},
        {idle(25.9, 5.5), "25 min focus \u00b7 5 min break"},
        {idle(120, 60), "120 min focus \u00b7 60 min break"},
        {idle(nan, infinity), "0 min focus \u00b7 9223372036854775807 min break"},
        {pausedAt(skipped(0), 10), "Focus \u00b7 paused"},
        {pausedAt(skipped(1), 10), "Short break \u00b7 paused"},
        {pausedAt(skipped(7), 10), "Long break \u00b7 paused"},
        {skipped(0), "Block 1 of 4"},
        {skipped(2), "Block 2 of 4"},
        {skipped(6), "Block 4 of 4"},
        {skipped(1), "Short break"},
        {skipped(7), "Long break"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PomodoroReadout::caption(c.engine), c.caption);
    }
}

// Through one whole set into the next: the marks fill block by block and a finished set stays lit
// until a block of the next one completes.
TEST(PomodoroReadout, MarksFillThroughASetAndStayLitIntoTheNextSetsFirstBlock) {
    struct Step {
        PomodoroPhase phase;
        std::string caption;
        std::string marks;
    };
    // Row i is the state after i skips. Leaving a focus block counts it as completed, so the long
    // break has four marks lit. The next set's first block restarts the caption at 1 but keeps all
    // four, and the fifth completed block brings the row back to one.
    const std::vector<Step> steps{
        {PomodoroPhase::work, "Block 1 of 4", "...."}, {PomodoroPhase::shortBreak, "Short break", "#..."},
        {PomodoroPhase::work, "Block 2 of 4", "#..."}, {PomodoroPhase::shortBreak, "Short break", "##.."},
        {PomodoroPhase::work, "Block 3 of 4", "##.."}, {PomodoroPhase::shortBreak, "Short break", "###."},
        {PomodoroPhase::work, "Block 4 of 4", "###."}, {PomodoroPhase::longBreak, "Long break", "####"},
        {PomodoroPhase::work, "Block 1 of 4", "####"}, {PomodoroPhase::shortBreak, "Short break", "#..."},
    };
    PomodoroEngine engine = idle();
    engine.start(t0);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // Stops at the first wrong phase, since the later rows would no longer line up with the
        // engine.
        ASSERT_EQ(engine.phase(), steps[i].phase) << i;
        EXPECT_EQ(PomodoroReadout::caption(engine), steps[i].caption) << i;
        EXPECT_EQ(lights(PomodoroReadout::marks(engine)), steps[i].marks) << i;
        engine.skip(t0);
    }
    // The loop leaves the engine in block 2 with one mark lit, so the empty row is the work of
    // stop().
    engine.stop();
    EXPECT_EQ(lights(PomodoroReadout::marks(engine)), "....");
    EXPECT_EQ(lights(PomodoroReadout::marks(idle())), "....");
}

TEST(PomodoroReadout, BlockCountsOutsideTheSettingsRangeNeverDivideByZero) {
    struct Case {
        std::int64_t blocksPerSet;
        int completed; // focus blocks skipped through, ending in a focus block
        std::string caption;
        std::string marks;
    };
    // Counts below 1 are read as one block, yet the row never has fewer than two marks, and a
    // finished set lights both. With nine blocks, 9 completed give block 1 with all nine lit, and
    // 10 leave a remainder of 1: block 2 with one lit.
    const std::vector<Case> cases{
        {0, 0, "Block 1 of 1", ".."},         {0, 3, "Block 1 of 1", "##"},
        {1, 0, "Block 1 of 1", ".."},         {1, 1, "Block 1 of 1", "##"},
        {-5, 2, "Block 1 of 1", "##"},        {9, 0, "Block 1 of 9", "........."},
        {9, 8, "Block 9 of 9", "########."},  {9, 9, "Block 1 of 9", "#########"},
        {9, 10, "Block 2 of 9", "#........"},
    };
    for (const Case& c : cases) {
        // A completed block takes two skips, one for the focus and one for the break after it.
        const PomodoroEngine engine = skipped(2 * c.completed, {25, 5, 15, c.blocksPerSet});
        ASSERT_EQ(engine.phase(), PomodoroPhase::work);
        EXPECT_EQ(PomodoroReadout::caption(engine), c.caption) << c.blocksPerSet << "/" << c.completed;
        EXPECT_EQ(lights(PomodoroReadout::marks(engine)), c.marks) << c.blocksPerSet << "/" << c.completed;
    }

    // A stored count no setter allows still draws a row, not millions of marks.
    const PomodoroEngine huge = skipped(0, {25, 5, 15, std::numeric_limits<std::int64_t>::max()});
    // Only the row of marks is capped; the caption still gives the stored count in full.
    EXPECT_EQ(PomodoroReadout::marks(huge).size(), static_cast<std::size_t>(PomodoroReadout::maximumMarks));
    EXPECT_EQ(PomodoroReadout::caption(huge), "Block 1 of 9223372036854775807");
}

TEST(PomodoroReadout, RingIsTheElapsedFractionFrozenWhilePausedAndEmptyForWhatIsNotANumber) {
    struct Case {
        const char* what;
        PomodoroEngine engine;
        double at;
        double fraction;
    };
    // 300 of 1500 s give 0.2, and 9000 s are held at 1 instead of 6. Paused at 750 s the ring
    // stays at 0.5 even when asked at 1400 s. For 1e300 minutes a plain quotient would be about
    // 1.7e-301, which EXPECT_DOUBLE_EQ does not accept as 0.
    const std::vector<Case> cases{
        {"idle", idle(), 100, 0},
        {"started", skipped(0), 0, 0},
        {"a fifth gone", skipped(0), 300, 0.2},
        {"ended", skipped(0), 1500, 1},
        {"long past its end", skipped(0), 9000, 1},
        {"paused at half", pausedAt(skipped(0), 750), 1400, 0.5},
        {"a phase without end", skipped(0, {infinity, 5, 15, 4}), 10, 0},
        {"a phase longer than any count", skipped(0, {1e300, 5, 15, 4}), 10, 0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(PomodoroReadout::ringFraction(c.engine, t0 + c.at), c.fraction) << c.what;
    }
}

TEST(PomodoroReadout, WithoutADirectorTheClockIsIdleAtTheDefaultLengths) {
    const PomodoroEngine fallback = PomodoroReadout::fallbackEngine();
    EXPECT_EQ(fallback, idle(25, 5, 4));
    EXPECT_EQ(PomodoroReadout::timeText(fallback, t0), "25:00");
    // The caption tells idle from started: a clock just started at these lengths has the same
    // time, marks and ring at t0, but would read "Block 1 of 4".
    EXPECT_EQ(PomodoroReadout::caption(fallback), "25 min focus \u00b7 5 min break");
    EXPECT_EQ(lights(PomodoroReadout::marks(fallback)), "....");
    EXPECT_EQ(PomodoroReadout::ringFraction(fallback, t0), 0);
}

} // namespace
} // namespace vumo::app
