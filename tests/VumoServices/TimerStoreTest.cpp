/*
 * Tests a store of countdown timers against a clock that moves only when told to. The fixture
 * records each list passed to the change callback and the id of each timer reported as finished,
 * so tests can count notifications as well as read state. Adding takes its start time from the
 * clock, whereas toggling and checking are given a time, which lets most tests leave the clock
 * alone.
 */
#include "VumoServices/timers/TimerStore.h"

#include "VumoKit/fake/ManualClock.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vumo;
using services::TimerStore;
using services::VumoTimer;

namespace {

class TimerStoreTest : public ::testing::Test {
protected:
    // Subscribes in the constructor body, when the two recording vectors already exist.
    // Subscribing does not itself notify, so counts start at zero.
    TimerStoreTest() {
        store.setOnChange([this](const std::vector<VumoTimer>& timers) { changes.push_back(timers); });
        store.setOnFinished([this](const VumoTimer& timer) { finished.push_back(timer.id); });
    }

    kit::Date at(kit::TimeInterval offset) const { return t0 + offset; }
    // Uses at(), so a wrong index throws instead of reading past the end.
    const VumoTimer& stored(std::size_t index = 0) const { return store.timers().at(index); }

    kit::ManualClock clock;
    // Must follow the clock, from which it takes the moment that all offsets in these tests count
    // from.
    const kit::Date t0 = clock.now();
    TimerStore store{clock};
    std::vector<std::vector<VumoTimer>> changes;
    std::vector<kit::Uuid> finished;
};

// One countdown's life: each step optionally toggles it at the step's time, then checks what it
// shows and reports.
TEST_F(TimerStoreTest, TimelineOfStartPauseAndResume) {
    // Times are seconds since the fixture's start, not since the previous step.
    struct Step {
        const char* what;
        kit::TimeInterval time;
        bool toggle;
        kit::TimeInterval remaining;
        bool running;
        bool finished;
        double progress;
    };
    // With 180 of 300 seconds left, progress is 120 / 300 = 0.4. The pause from 120 to 1000 costs
    // nothing, so the end falls at 1000 + 180 = 1180. A paused timer never counts as finished,
    // even with zero left; resuming it makes it finished at once.
    const Step steps[] = {
        {"started", 0, false, 300, true, false, 0.0},
        {"two minutes in", 120, false, 180, true, false, 0.4},
        {"paused keeps what was left", 120, true, 180, false, false, 0.4},
        {"stays while paused", 900, false, 180, false, false, 0.4},
        {"resumed where it stopped", 1000, true, 180, true, false, 0.4},
        {"falls a second per second", 1060, false, 120, true, false, 0.6},
        {"ends", 1180, false, 0, true, true, 1.0},
        {"never below zero", 1500, false, 0, true, true, 1.0},
        {"paused after the end stores zero", 1500, true, 0, false, false, 1.0},
        {"resumed after the end shows zero at once", 1600, true, 0, true, true, 1.0},
    };
    store.add(300, "", true);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Moved before the toggle, since progress reads the clock itself while the other calls are
        // handed its time.
        clock.set(at(step.time));
        if (step.toggle) {
            store.toggle(stored(), clock.now());
        }
        EXPECT_DOUBLE_EQ(stored().remaining(clock.now()), step.remaining);
        EXPECT_EQ(stored().isRunning(), step.running);
        EXPECT_EQ(stored().hasFinished(clock.now()), step.finished);
        EXPECT_DOUBLE_EQ(stored().progress(clock), step.progress);
    }
    EXPECT_EQ(changes.size(), 5u) << "one notification per add and toggle";
}

TEST_F(TimerStoreTest, ResumingMovesTheStartBackByTheTimeAlreadyUsed) {
    store.add(300, "", true);
    store.toggle(stored(), at(120));
    EXPECT_EQ(stored().pausedRemaining, 180.0);
    EXPECT_FALSE(stored().startedAt);

    store.toggle(stored(), at(1000));
    // 120 of the 300 seconds were used, so the start is set to 1000 - 120 = 880. Time left can
    // then be worked out from the start alone, with no record of earlier pauses.
    EXPECT_EQ(stored().startedAt, at(880));
    EXPECT_FALSE(stored().pausedRemaining);
}

TEST_F(TimerStoreTest, NotStartedShowsItsLengthUntilTheFirstToggleStartsItNow) {
    // Moves the clock off the starting point, so a start time taken from the wrong moment would
    // show.
    clock.advance(50);
    const VumoTimer added = store.add(60, "Tea", false);
    EXPECT_EQ(added, stored());
    EXPECT_EQ(added.label, "Tea");
    EXPECT_FALSE(added.isRunning());
    EXPECT_EQ(added.remaining(at(10'000)), 60.0);
    EXPECT_FALSE(added.hasFinished(at(10'000)));

    // Started at 70, it has used 30 of its 60 seconds by 100.
    store.toggle(added, at(70));
    EXPECT_EQ(stored().startedAt, at(70));
    EXPECT_EQ(stored().remaining(at(100)), 30.0);
}

TEST_F(TimerStoreTest, DatesBeforeTheStartAndZeroLengths) {
    VumoTimer timer{kit::Uuid::random(), "", 300, at(0), std::nullopt};
    // Twenty seconds before the start, 300 + 20 are left; a clock that is set back therefore
    // lengthens the countdown.
    EXPECT_EQ(timer.remaining(at(-20)), 320.0) << "time left is not capped above";

    const VumoTimer pausedEmpty{kit::Uuid::random(), "", 300, std::nullopt, 0.0};
    EXPECT_FALSE(pausedEmpty.hasFinished(at(0)));

    // A length of zero would make progress divide by zero and a negative one would make it
    // meaningless, so both answer 0.
    for (const kit::TimeInterval total : {0.0, -5.0}) {
        timer.total = total;
        EXPECT_EQ(timer.progress(clock), 0.0) << total;
    }
}

TEST_F(TimerStoreTest, ToggleAndRemoveMatchByIdOnly) {
    store.add(100, "a", true);
    store.add(200, "b", false);
    store.add(300, "c", true);
    changes.clear();

    // A copy that matches in everything but the id, so a match on any other field would toggle the
    // stored timer.
    VumoTimer stranger = stored(1);
    stranger.id = kit::Uuid::random();
    store.toggle(stranger, at(5));
    EXPECT_TRUE(changes.empty()) << "an unknown id is not a change";
    store.remove(stranger);
    ASSERT_EQ(changes.size(), 1u) << "removal notifies even when nothing was there";
    EXPECT_EQ(changes.back().size(), 3u);

    // The opposite case: same id, other contents. The stored label and length must survive the
    // toggle.
    VumoTimer lookalike = stored(1);
    lookalike.label = "renamed";
    lookalike.total = 1;
    store.toggle(lookalike, at(5));
    EXPECT_EQ(stored(1).label, "b");
    EXPECT_EQ(stored(1).startedAt, at(5)) << "started with its own length, not the caller's";

    store.remove(lookalike);
    ASSERT_EQ(store.timers().size(), 2u);
    EXPECT_EQ(stored(0).label, "a");
    EXPECT_EQ(stored(1).label, "c");
    EXPECT_EQ(changes.back(), store.timers());
}

TEST_F(TimerStoreTest, CheckReportsEachEndedCountdownOnceUntilRemoved) {
    const VumoTimer shortOne = store.add(10, "short", true);
    const VumoTimer paused = store.add(5, "paused", true);
    // Its five seconds are up at this very moment, so it holds zero but is paused, and no check
    // below may report it.
    store.toggle(paused, at(5)); // paused with nothing left
    const VumoTimer longOne = store.add(100, "long", true);
    store.add(1, "not started", false);

    store.check(at(9));
    EXPECT_TRUE(finished.empty());
    // The end is inclusive: ten seconds after the start counts as finished, and the check at 50
    // must not repeat it.
    store.check(at(10));
    store.check(at(50));
    EXPECT_EQ(finished, std::vector<kit::Uuid>{shortOne.id});

    // Paused and resumed after its end, it is not reported again.
    store.toggle(shortOne, at(60));
    // Resumed with nothing left, the timer is finished again at once, so the store has to remember
    // that it was already reported.
    store.toggle(shortOne, at(70));
    store.check(at(200));
    EXPECT_EQ(finished, (std::vector<kit::Uuid>{shortOne.id, longOne.id}));

    store.remove(shortOne);
    // Adding reads the clock, so it must be moved first; the new timer then ends at 310.
    clock.set(at(300));
    const VumoTimer next = store.add(10, "next", true);
    store.check(at(310));
    EXPECT_EQ(finished.back(), next.id);
    EXPECT_EQ(finished.size(), 3u);
}

TEST_F(TimerStoreTest, CheckWalksTheListAsItWasWhenCallbacksChangeIt) {
    const VumoTimer first = store.add(1, "first", true);
    const VumoTimer second = store.add(1, "second", true);
    // Replaces the fixture's callback. The first report removes the second timer while the check
    // is still going through the list.
    store.setOnFinished([&](const VumoTimer& timer) {
        finished.push_back(timer.id);
        store.remove(second);
    });
    store.check(at(5));
    // The second is reported although it was already gone from the store by then.
    EXPECT_EQ(finished, (std::vector<kit::Uuid>{first.id, second.id}));
    EXPECT_EQ(store.timers().size(), 1u);
}

} // namespace
