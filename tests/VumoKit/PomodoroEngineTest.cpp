/*
 * Runs PomodoroEngine through its phases with a manual clock. The engine has no timer of its own:
 * the caller passes the current time to each call, and a phase changes only on tick, skip, start
 * or stop. The tests cover the order of breaks, the limits on the configuration, pausing and the
 * progress value. Most share the engine of the fixture, which starts idle at nine o'clock.
 */
#include "VumoKit/pomodoro/PomodoroEngine.h"
#include "VumoKit/fake/ManualClock.h"

#include <gtest/gtest.h>

#include <limits>

namespace pomodoro_engine_test {

using namespace vumo::kit;
using P = PomodoroPhase;

namespace {

constexpr TimeInterval minute = 60;
// Minutes of work, short break and long break, then the number of blocks in a set.
constexpr PomodoroConfig standard{25, 5, 15, 4};

class PomodoroEngineTest : public ::testing::Test {
protected:
    ManualClock clock{Date::fromIso8601("2027-03-01T09:00:00Z").value()};
    const Date nine = clock.now();
    PomodoroEngine engine{standard};

    // Ticks at the current phase's end and returns the phase entered.
    std::optional<P> finishPhase() {
        // Needs a running phase, since endsAt is absent while the engine is paused.
        clock.set(*engine.endsAt());
        return engine.tick(clock.now());
    }
};

} // namespace

TEST_F(PomodoroEngineTest, RunsSetsWithALongBreakAfterEveryFourthBlock) {
    engine.start(clock.now());
    EXPECT_EQ(engine.endsAt(), nine + 25 * minute);

    // One second early nothing happens; the next second, exactly at the end, already counts as
    // finished.
    clock.advance(25 * minute - 1);
    EXPECT_FALSE(engine.tick(clock.now()));
    clock.advance(1);
    EXPECT_EQ(engine.tick(clock.now()), P::shortBreak);
    EXPECT_EQ(engine.completedBlocks(), 1);
    EXPECT_EQ(engine.endsAt(), nine + 30 * minute);

    std::vector<P> entered;
    // A set of four blocks has eight phases. The first block and its start are already behind, so
    // fourteen more steps end in the long break of the second set, with eight blocks completed.
    for (int i = 0; i < 14; ++i) {
        entered.push_back(*finishPhase());
    }
    EXPECT_EQ(entered, (std::vector<P>{P::work, P::shortBreak, P::work, P::shortBreak, P::work, P::longBreak,
                                       P::work, P::shortBreak, P::work, P::shortBreak, P::work, P::shortBreak,
                                       P::work, P::longBreak}));
    EXPECT_EQ(engine.completedBlocks(), 8);
    EXPECT_EQ(*engine.endsAt() - clock.now(), 15 * minute);
}

TEST_F(PomodoroEngineTest, ASetOfOneOrLessEndsEveryBlockInALongBreak) {
    // With a set of one, each completed block also completes its set; zero and negative sizes are
    // treated the same way.
    for (std::int64_t blocks : {1, 0, -2}) {
        PomodoroEngine e({25, 5, 15, blocks});
        e.start(nine);
        EXPECT_EQ(e.skip(nine), P::longBreak) << blocks;
        EXPECT_EQ(e.skip(nine), P::work) << blocks;
        EXPECT_EQ(e.skip(nine), P::longBreak) << blocks;
    }
}

TEST_F(PomodoroEngineTest, PhasesLastAtLeastOneMinute) {
    // NaN is included because each ordered comparison with it is false, so a careless lower limit
    // would let it through.
    for (double minutes : {0.5, 0.0, std::numeric_limits<double>::quiet_NaN()}) {
        PomodoroEngine e({minutes, minutes, minutes, 4});
        e.start(nine);
        EXPECT_EQ(e.endsAt(), nine + minute) << minutes;
        EXPECT_EQ(e.skip(nine), P::shortBreak);
        EXPECT_EQ(e.endsAt(), nine + minute) << minutes;
    }
}

TEST_F(PomodoroEngineTest, PauseFreezesThePhaseUntilResumed) {
    engine.start(clock.now());
    // Fifteen of 25 minutes gives a progress of 0.6 and leaves ten minutes.
    clock.advance(15 * minute);
    engine.pause(clock.now());
    EXPECT_TRUE(engine.isPaused());
    EXPECT_FALSE(engine.isRunning());
    EXPECT_FALSE(engine.endsAt());
    const double progress = engine.progress(clock.now());
    EXPECT_DOUBLE_EQ(progress, 0.6);

    clock.advance(3 * 3600); // well past the phase's original end
    EXPECT_FALSE(engine.tick(clock.now()));
    EXPECT_EQ(engine.remaining(clock.now()), 10 * minute);
    EXPECT_DOUBLE_EQ(engine.progress(clock.now()), progress);
    engine.pause(clock.now()); // already paused: no change
    EXPECT_EQ(engine.pausedRemaining(), 10 * minute);

    // The end is worked out anew from the time of resuming, so the three hours of pause are not
    // charged to the block.
    engine.resume(clock.now());
    EXPECT_TRUE(engine.isRunning());
    EXPECT_EQ(engine.endsAt(), clock.now() + 10 * minute);
    EXPECT_EQ(engine.phase(), P::work);
    EXPECT_EQ(finishPhase(), P::shortBreak);
}

TEST_F(PomodoroEngineTest, PausingAfterTheEndKeepsNothingAndTheNextTickAdvances) {
    engine.start(clock.now());
    // Five minutes past the end; the remainder is held at zero instead of going negative.
    clock.advance(30 * minute); // no tick since the end
    engine.pause(clock.now());
    EXPECT_EQ(engine.pausedRemaining(), 0.0);
    clock.advance(minute);
    engine.resume(clock.now());
    EXPECT_EQ(engine.endsAt(), clock.now());
    EXPECT_EQ(engine.tick(clock.now()), P::shortBreak);
    EXPECT_EQ(engine.endsAt(), clock.now() + 5 * minute); // timed from the tick, not the old end
}

TEST_F(PomodoroEngineTest, SkipKeepsTheCountAndStartResetsIt) {
    // Before any start, ticking and pausing must have no effect.
    EXPECT_FALSE(engine.tick(clock.now()));
    engine.pause(clock.now());
    EXPECT_FALSE(engine.isPaused());
    EXPECT_EQ(engine.remaining(clock.now()), 0.0);
    EXPECT_EQ(engine.progress(clock.now()), 0.0);

    EXPECT_EQ(engine.skip(clock.now()), P::work); // from idle
    EXPECT_EQ(engine.skip(clock.now()), P::shortBreak);
    engine.pause(clock.now());
    EXPECT_EQ(engine.skip(clock.now()), P::work); // a paused phase is skipped and runs again
    EXPECT_TRUE(engine.isRunning());
    engine.stop();
    // Compares the whole engine, so stopping must also clear the block completed above.
    EXPECT_EQ(engine, PomodoroEngine(standard));

    engine.skip(clock.now());
    engine.skip(clock.now());
    // One and not two, because stop had cleared the earlier block.
    EXPECT_EQ(engine.completedBlocks(), 1);
    engine.skip(clock.now());
    engine.stop();
    engine.skip(clock.now()); // idle to work keeps the count, start does not
    engine.skip(clock.now());
    EXPECT_EQ(engine.completedBlocks(), 1);
    engine.start(clock.now());
    EXPECT_EQ(engine.completedBlocks(), 0);
}

TEST_F(PomodoroEngineTest, ProgressFollowsTheConfigurationInForce) {
    engine.start(clock.now());
    EXPECT_EQ(engine.progress(clock.now()), 0.0);
    clock.advance(12.5 * minute);
    EXPECT_DOUBLE_EQ(engine.progress(clock.now()), 0.5);

    // Progress uses the new length while the end stays put: 12.5 minutes left of 50 gives 0.75.
    engine.setConfig({50, 5, 15, 4});
    EXPECT_DOUBLE_EQ(engine.progress(clock.now()), 0.75);
    EXPECT_EQ(engine.endsAt(), nine + 25 * minute);

    // Now 47.5 minutes past the end with no tick, so both values are held at their limits.
    clock.advance(60 * minute);
    EXPECT_EQ(engine.progress(clock.now()), 1.0);
    EXPECT_EQ(engine.remaining(clock.now()), 0.0);
}

} // namespace pomodoro_engine_test
