#include "VumoNotch/core/media/ScrubMachine.h"
#include "VumoNotch/core/media/MediaTiming.h"

#include "VumoKit/fake/ManualClock.h"
#include "VumoPlatform/runtime/fake/ManualScheduler.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace vumo::app {
namespace {

using services::NowPlayingState;

// A 200 s track playing from 50 s, on a bar 100 points wide.
struct ScrubMachineTest : testing::Test {
    ScrubMachineTest() {
        state.title = QStringLiteral("Song");
        state.duration = 200;
        state.elapsed = 50;
        state.elapsedAsOf = clock.now();
        state.playbackRate = 1;
    }

    std::unique_ptr<ScrubMachine> machine(ScrubMachine::Guard guard = &MediaTiming::hasKnownLength) {
        return std::make_unique<ScrubMachine>(scheduler, guard, [this] { ++changes; });
    }
    double shown(const ScrubMachine& m) const { return m.position(state, clock.now()); }

    kit::ManualClock clock;
    platform::ManualScheduler scheduler{clock};
    NowPlayingState state;
    int changes = 0;
};

TEST_F(ScrubMachineTest, AClickSeeksOnceAndHoldsThePositionForSixTenthsOfASecond) {
    auto m = machine();
    EXPECT_EQ(shown(*m), 50);
    m->change(50, 100, state);
    EXPECT_TRUE(m->scrubbing());
    EXPECT_EQ(shown(*m), 100);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(m->release(), 100);
    // Nothing more to send until the next drag.
    EXPECT_EQ(m->release(), std::nullopt);

    // The player has not caught up; the bar keeps the chosen position whatever it reports.
    scheduler.advance(0.59);
    EXPECT_TRUE(m->scrubbing());
    EXPECT_EQ(shown(*m), 100);
    scheduler.advance(0.02);
    EXPECT_FALSE(m->scrubbing());
    EXPECT_EQ(changes, 2);
    EXPECT_NEAR(shown(*m), 50.61, 1e-6);
}

TEST_F(ScrubMachineTest, TheDragMapsTheBarOntoTheSpanAndOnlyItsEndSeeks) {
    const std::pair<double, double> rows[] = {
        {-20, 0}, {0, 0}, {25, 50}, {100, 200}, {150, 200},
    };
    for (const auto& [x, seconds] : rows) {
        auto m = machine();
        m->change(70, 100, state);
        m->change(x, 100, state);
        EXPECT_EQ(m->value(), seconds) << x;
        EXPECT_EQ(m->release(), seconds) << x;
    }
    // A press on a bar of no width is no number, which counts as the start.
    auto m = machine();
    m->change(0, 0, state);
    EXPECT_EQ(m->release(), 0);
}

TEST_F(ScrubMachineTest, ANewDragWithinTheHoldIsNotEndedByTheEarlierRelease) {
    auto m = machine();
    m->change(50, 100, state);
    ASSERT_EQ(m->release(), 100);
    scheduler.advance(0.3);
    m->change(25, 100, state);
    // The first release's reset falls due while the new drag is held still.
    scheduler.advance(0.5);
    EXPECT_TRUE(m->scrubbing());
    EXPECT_EQ(shown(*m), 50);
    // So the drag that was held still is still sent when it ends.
    EXPECT_EQ(m->release(), 50);
    // And its own hold runs from its own release.
    scheduler.advance(0.59);
    EXPECT_TRUE(m->scrubbing());
    scheduler.advance(0.02);
    EXPECT_FALSE(m->scrubbing());
}

TEST_F(ScrubMachineTest, OnlyTheLatestReleaseEndsTheHold) {
    auto m = machine();
    m->change(50, 100, state);
    m->release();
    scheduler.advance(0.4);
    m->change(75, 100, state);
    EXPECT_EQ(m->release(), 150);
    scheduler.advance(0.3); // the first reset is due now, and stale
    EXPECT_TRUE(m->scrubbing());
    EXPECT_EQ(shown(*m), 150);
    scheduler.advance(0.3);
    EXPECT_FALSE(m->scrubbing());
}

TEST_F(ScrubMachineTest, TheGuardRefusesDragsWithoutTheTimingItNeeds) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        const char* name;
        ScrubMachine::Guard guard;
        std::optional<double> duration, elapsed;
        bool taken;
    };
    const Row rows[] = {
        // The widget seeks only within a known length, else a click would jump a stream to its start.
        {"widget, no duration", &MediaTiming::hasKnownLength, std::nullopt, 50, false},
        {"widget, zero duration", &MediaTiming::hasKnownLength, 0, 50, false},
        {"widget, duration no number", &MediaTiming::hasKnownLength, nan, 50, false},
        {"widget, no elapsed time", &MediaTiming::hasKnownLength, 200, std::nullopt, true},
        {"card, both known", &MediaTiming::hasKnownTiming, 200, 50, true},
        {"card, no elapsed time", &MediaTiming::hasKnownTiming, 200, std::nullopt, false},
        {"card, no duration", &MediaTiming::hasKnownTiming, std::nullopt, 50, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        state.duration = row.duration;
        state.elapsed = row.elapsed;
        changes = 0;
        auto m = machine(row.guard);
        m->change(50, 100, state);
        EXPECT_EQ(m->scrubbing(), row.taken);
        EXPECT_EQ(m->release().has_value(), row.taken);
        EXPECT_EQ(changes, row.taken ? 1 : 0);
    }
}

TEST_F(ScrubMachineTest, AHoldStillPendingWhenTheMachineGoesDoesNothing) {
    auto m = machine();
    m->change(50, 100, state);
    m->release();
    m.reset();
    scheduler.advance(1);
    EXPECT_EQ(changes, 1);
}

} // namespace
} // namespace vumo::app
