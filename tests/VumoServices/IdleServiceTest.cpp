/*
 * Drives the idle service, which keeps the display awake for a chosen time and follows screen
 * locking, through fakes and a clock that moves when told to. Starting keep-awake asks for an
 * assertion; once that is granted, a timed duration also sets an end date and a timer, and the
 * timer, a stop or a new duration gives the assertion back. Tests read three things together: the
 * service's own state, the assertions still held, and the timers still active. Lock events are a
 * separate path that needs start() first.
 */
#include "VumoServices/idle/IdleService.h"

#include "VumoKit/fake/ManualClock.h"
#include "VumoPlatform/idle/fake/FakeDisplaySleepAssertions.h"
#include "VumoPlatform/idle/fake/FakeScreenLockNotifications.h"
#include "VumoPlatform/runtime/fake/ManualScheduler.h"

#include <gtest/gtest.h>

#include <memory>

using namespace vumo::services;
using vumo::kit::ManualClock;
using vumo::platform::FakeDisplaySleepAssertions;
using vumo::platform::FakeScreenLockNotifications;
using vumo::platform::ManualScheduler;

namespace {

// The order of members matters: the scheduler is built on the clock, and the service on all the
// others. Members are destroyed in reverse, so the service goes first and can still release its
// assertion and timer. It sits in a unique_ptr so that a test can destroy it early.
struct IdleServiceTest : ::testing::Test {
    ManualClock clock;
    ManualScheduler scheduler{clock};
    FakeDisplaySleepAssertions assertions;
    FakeScreenLockNotifications locks;
    std::unique_ptr<IdleService> service = std::make_unique<IdleService>(assertions, locks, scheduler, clock);
};

} // namespace

// Checks both sides of the end: for thirty minutes keep-awake is still on after 1799 seconds and
// off at 1800.
TEST_F(IdleServiceTest, EachDurationHoldsOneAssertionUntilItsEnd) {
    // duration, seconds until it ends by itself (0: never)
    const std::vector<std::pair<KeepAwakeDuration, double>> rows{{KeepAwakeDuration::thirtyMinutes, 1800},
                                                                 {KeepAwakeDuration::oneHour, 3600},
                                                                 {KeepAwakeDuration::twoHours, 7200},
                                                                 {KeepAwakeDuration::indefinite, 0}};
    for (const auto& [duration, length] : rows) {
        SCOPED_TRACE(std::string(vumo::kit::rawValue(duration)));
        // Empty until the callback runs, which tells "not answered" apart from "refused".
        std::optional<bool> granted;
        const auto start = clock.now();
        service->startKeepAwake(duration, [&](bool ok) { granted = ok; });
        EXPECT_EQ(granted, true);
        EXPECT_TRUE(service->isKeepingAwake());
        EXPECT_EQ(assertions.held().size(), 1u);
        EXPECT_EQ(assertions.requestedNames.back(), "Vumo — keep awake");
        if (length == 0) {
            EXPECT_EQ(service->keepAwakeUntil(), std::nullopt);
            EXPECT_EQ(scheduler.activeCount(), 0u);
            // More than eleven days, and no timer to end it. An indefinite assertion therefore has
            // to be stopped by hand, or the checks after this branch would find it still held.
            scheduler.advance(1e6);
            EXPECT_TRUE(service->isKeepingAwake());
            service->stopKeepAwake();
        } else {
            EXPECT_EQ(service->keepAwakeUntil(), start + length);
            scheduler.advance(length - 1);
            EXPECT_TRUE(service->isKeepingAwake());
            scheduler.advance(1);
        }
        EXPECT_FALSE(service->isKeepingAwake());
        EXPECT_EQ(service->keepAwakeUntil(), std::nullopt);
        EXPECT_TRUE(assertions.held().empty());
        // A timer left behind here could later end an assertion it was not set for.
        EXPECT_EQ(scheduler.activeCount(), 0u);
    }
}

TEST_F(IdleServiceTest, ANewDurationReplacesTheRunningOne) {
    service->startKeepAwake(KeepAwakeDuration::oneHour);
    // A copy of the ID, taken now because the next start removes it from the held set.
    const auto first = *assertions.held().begin();
    int keepingChanges = 0;
    QObject::connect(service.get(), &IdleService::isKeepingAwakeChanged, [&] { ++keepingChanges; });

    // The old assertion is released before the new one counts, so one is held afterwards, not two.
    // The hour's timer has to go with it, or it would end the indefinite one after an hour.
    service->startKeepAwake(KeepAwakeDuration::indefinite);
    EXPECT_EQ(assertions.released, std::vector<vumo::platform::DisplaySleepAssertions::AssertionID>{first});
    EXPECT_EQ(assertions.held().size(), 1u);
    EXPECT_EQ(scheduler.activeCount(), 0u) << "the hour's timer is gone";
    EXPECT_EQ(service->keepAwakeUntil(), std::nullopt);
    EXPECT_TRUE(service->isKeepingAwake());
    EXPECT_EQ(keepingChanges, 2) << "off for a moment, then on";
}

// The duration matters when turning on. When keep-awake is already running, the same call turns it
// off and clears the end date instead of starting another half hour.
TEST_F(IdleServiceTest, ToggleTurnsOnWithAnEndDateThenOff) {
    service->toggleKeepAwake(KeepAwakeDuration::thirtyMinutes);
    EXPECT_EQ(service->keepAwakeUntil(), clock.now() + 1800);
    service->toggleKeepAwake(KeepAwakeDuration::thirtyMinutes);
    EXPECT_FALSE(service->isKeepingAwake());
    EXPECT_EQ(service->keepAwakeUntil(), std::nullopt);
    EXPECT_TRUE(assertions.held().empty());
}

TEST_F(IdleServiceTest, RefusedOrOvertakenAssertionsLeaveKeepAwakeOff) {
    // A refusal reaches the callback as false and leaves no timer behind.
    assertions.grant = false;
    std::optional<bool> granted;
    service->startKeepAwake(KeepAwakeDuration::oneHour, [&](bool ok) { granted = ok; });
    EXPECT_EQ(granted, false);
    EXPECT_FALSE(service->isKeepingAwake());
    EXPECT_EQ(scheduler.activeCount(), 0u);

    // An answer that arrives after the user turned keep-awake off is given back at once.
    assertions.grant = true;
    // From here requests wait until answerPending(), so the stop below comes between the request
    // and its answer.
    assertions.deferAnswers = true;
    granted.reset();
    service->startKeepAwake(KeepAwakeDuration::oneHour, [&](bool ok) { granted = ok; });
    service->stopKeepAwake();
    assertions.answerPending();
    // The assertion was granted, but too late: the caller is told false, and the service gives the
    // assertion back, since nobody else would release it.
    EXPECT_EQ(granted, false);
    EXPECT_FALSE(service->isKeepingAwake());
    EXPECT_TRUE(assertions.held().empty());
}

TEST_F(IdleServiceTest, DestroyingTheServiceReleasesWhatItHoldsAndStopsObserving) {
    service->start();
    service->startKeepAwake(KeepAwakeDuration::twoHours);
    ASSERT_EQ(assertions.held().size(), 1u);
    ASSERT_EQ(locks.observerCount(), 1u);
    // The destructor has to undo three things: the held assertion, the lock observer and the
    // two-hour timer, which would otherwise fire into a destroyed object.
    service.reset();
    EXPECT_TRUE(assertions.held().empty());
    EXPECT_EQ(locks.observerCount(), 0u);
    EXPECT_EQ(scheduler.activeCount(), 0u);

    // An answer on its way when the service went is given back too.
    assertions.deferAnswers = true;
    auto other = std::make_unique<IdleService>(assertions, locks, scheduler, clock);
    other->startKeepAwake(KeepAwakeDuration::indefinite);
    // The request is still open when its service is gone, so the answer has to release the
    // assertion without touching the service.
    other.reset();
    assertions.answerPending();
    EXPECT_TRUE(assertions.held().empty());
}

TEST_F(IdleServiceTest, EveryLockAndUnlockIsReportedOnce) {
    std::vector<ScreenLockEvent> events;
    service->start();
    // Two observers would report each lock twice, which the event list below would show.
    service->start();
    EXPECT_EQ(locks.observerCount(), 1u) << "starting again replaces the observer";

    locks.post(true);
    EXPECT_TRUE(service->isScreenLocked()) << "without a handler the flag still follows";
    // The handler is set after the first lock, and past events are not repeated to it: three
    // posts, two events.
    service->setOnLockEvent([&](ScreenLockEvent e) { events.push_back(e); });
    locks.post(true);
    locks.post(false);
    EXPECT_FALSE(service->isScreenLocked());
    EXPECT_EQ(events, (std::vector<ScreenLockEvent>{ScreenLockEvent::locked, ScreenLockEvent::unlocked}));

    service->stop();
    EXPECT_EQ(locks.observerCount(), 0u);
    // After stop() the flag keeps its last value, unlocked, although the screen is locked.
    locks.post(true);
    EXPECT_FALSE(service->isScreenLocked());
    EXPECT_EQ(events.size(), 2u);
}

// Raw values have to survive the way there and back. Decoding is exact: another case or the
// beginning of a value gives nothing, not the nearest match.
TEST(KeepAwakeDuration, DecodesOnlyItsOwnRawValues) {
    for (const auto duration : vumo::kit::allCases<KeepAwakeDuration>()) {
        EXPECT_EQ(vumo::kit::fromRawValue<KeepAwakeDuration>(vumo::kit::rawValue(duration)), duration);
    }
    // A new duration fails here; the table in the first test then needs a row for it as well.
    EXPECT_EQ(vumo::kit::allCases<KeepAwakeDuration>().size(), 4u);
    EXPECT_EQ(vumo::kit::fromRawValue<KeepAwakeDuration>("OneHour"), std::nullopt);
    EXPECT_EQ(vumo::kit::fromRawValue<KeepAwakeDuration>("thirty"), std::nullopt);
}
