/*
 * Tests when ReminderScheduler sets, fires and moves reminders. Arming gives each enabled kind a
 * fire date, due returns at most one kind per call and sets its next date, and postpone shifts
 * dates that have been reached. The schedules are passed in again on each call, so a kind can
 * still be armed and yet be disabled or absent in the call that asks for it.
 */
#include "VumoKit/reminders/ReminderScheduler.h"
#include "VumoKit/fake/ManualClock.h"

#include <gtest/gtest.h>

#include <limits>

namespace reminder_scheduler_test {

using namespace vumo::kit;
using K = ReminderKind;

namespace {

constexpr TimeInterval minute = 60;

ReminderSchedule on(double minutes) {
    return {true, minutes, "text"};
}

class ReminderSchedulerTest : public ::testing::Test {
protected:
    // 10:00 of some day.
    ManualClock clock{Date::fromIso8601("2027-03-01T10:00:00Z").value()};
    const Date ten = clock.now();
    ReminderScheduler scheduler;
};

} // namespace

TEST_F(ReminderSchedulerTest, ArmingNeverPostponesButBringsShorterIntervalsForward) {
    scheduler.arm({{K::water, on(45)}}, clock.now());
    EXPECT_EQ(scheduler.nextFireDate(K::water), ten + 45 * minute);

    // At 10:30 a new 45 minutes would mean 11:15, so the earlier 10:45 is kept.
    clock.advance(30 * minute);
    scheduler.arm({{K::water, on(45)}}, clock.now());
    EXPECT_EQ(scheduler.nextFireDate(K::water), ten + 45 * minute);

    // Five minutes from now is 10:35, earlier than 10:45, so this one wins.
    scheduler.arm({{K::water, on(5)}}, clock.now());
    EXPECT_EQ(scheduler.nextFireDate(K::water), ten + 35 * minute);

    clock.advance(60 * minute); // overdue stays overdue
    scheduler.arm({{K::water, on(45)}}, clock.now());
    EXPECT_EQ(scheduler.nextFireDate(K::water), ten + 35 * minute);

    scheduler.arm({{K::water, {false, 45, ""}}, {K::eyes, on(20)}}, clock.now());
    EXPECT_FALSE(scheduler.nextFireDate(K::water));
    EXPECT_EQ(scheduler.nextFireDate(K::eyes), clock.now() + 20 * minute);
    // A kind missing from the schedules is disarmed, just like a disabled one.
    scheduler.arm({}, clock.now());
    EXPECT_TRUE(scheduler.nextFire().empty());
    EXPECT_FALSE(scheduler.nextFireDate(K::move));
}

TEST_F(ReminderSchedulerTest, IntervalsAreAtLeastOneMinute) {
    for (double minutes : {0.5, 0.0, -3.0, std::numeric_limits<double>::quiet_NaN()}) {
        ReminderScheduler s;
        s.arm({{K::custom, on(minutes)}}, ten);
        EXPECT_EQ(s.nextFireDate(K::custom), ten + minute) << minutes;
    }
    // Above the minimum, fractions of a minute are kept: 1.5 minutes is 90 seconds.
    scheduler.arm({{K::custom, on(1.5)}}, ten);
    EXPECT_EQ(scheduler.nextFireDate(K::custom), ten + 90);
}

TEST_F(ReminderSchedulerTest, RemindersDueTogetherComeOutNinetySecondsApart) {
    const ReminderSchedules schedules{{K::water, on(45)}, {K::eyes, on(45)}};
    scheduler.arm(schedules, clock.now());
    clock.advance(44 * minute);
    EXPECT_FALSE(scheduler.due(schedules, clock.now()));

    // At 10:46 both have been due since 10:45. Water fires and is timed from now, not from its due
    // date, and eyes is pushed back 90 seconds.
    clock.advance(2 * minute);
    EXPECT_EQ(scheduler.due(schedules, clock.now()), K::water);
    EXPECT_EQ(scheduler.nextFireDate(K::water), clock.now() + 45 * minute);
    EXPECT_EQ(scheduler.nextFireDate(K::eyes), clock.now() + 90);

    clock.advance(89);
    EXPECT_FALSE(scheduler.due(schedules, clock.now()));
    clock.advance(1);
    EXPECT_EQ(scheduler.due(schedules, clock.now()), K::eyes);
    EXPECT_EQ(scheduler.nextFireDate(K::eyes), clock.now() + 45 * minute);
}

TEST_F(ReminderSchedulerTest, TheLongestOverdueFiresFirst) {
    // Eyes is due at 10:20 and water at 10:30, so by 11:00 eyes has waited longer, though water
    // comes first in the list.
    const ReminderSchedules schedules{{K::water, on(30)}, {K::eyes, on(20)}};
    scheduler.arm(schedules, clock.now());
    clock.advance(60 * minute);
    EXPECT_EQ(scheduler.due(schedules, clock.now()), K::eyes);
    // Water is overdue but was moved to 90 seconds from now when eyes fired.
    EXPECT_EQ(scheduler.due(schedules, clock.now()), std::nullopt);
    clock.advance(90);
    EXPECT_EQ(scheduler.due(schedules, clock.now()), K::water);
}

TEST_F(ReminderSchedulerTest, DisabledOrUnscheduledKindsNeverFire) {
    scheduler.arm({{K::water, on(1)}, {K::move, on(1)}}, clock.now());
    clock.advance(10 * minute);
    // A copy, to prove that a call returning nothing leaves the fire dates alone.
    const ReminderScheduler before = scheduler;

    // Still armed, but no longer enabled: not due, and nothing moves.
    EXPECT_FALSE(scheduler.due({{K::water, {false, 1, ""}}}, clock.now()));
    EXPECT_FALSE(scheduler.due({}, clock.now()));
    EXPECT_EQ(scheduler, before);

    // Water has been due just as long, but is not in this schedule: it neither fires nor gets the
    // 90 second shift.
    EXPECT_EQ(scheduler.due({{K::move, on(1)}}, clock.now()), K::move);
    EXPECT_EQ(scheduler.nextFireDate(K::water), before.nextFireDate(K::water));
}

TEST_F(ReminderSchedulerTest, PostponeMovesFireDatesUpToAndIncludingTheDate) {
    const ReminderSchedules schedules{{K::water, on(45)}, {K::eyes, on(20)}, {K::move, on(50)}};
    scheduler.arm(schedules, clock.now());
    const Date wake = ten + 45 * minute; // water exactly due, eyes overdue, move still ahead

    // Eyes is left out on purpose, to show the 30 minute interval used when a kind has no
    // schedule.
    scheduler.postpone({{K::water, on(45)}, {K::move, on(50)}}, wake);
    EXPECT_EQ(scheduler.nextFireDate(K::water), wake + 45 * minute);
    EXPECT_EQ(scheduler.nextFireDate(K::eyes), wake + 30 * minute); // no schedule given
    EXPECT_EQ(scheduler.nextFireDate(K::move), ten + 50 * minute);
    // Postponing does not arm a kind that had no fire date.
    EXPECT_FALSE(scheduler.nextFireDate(K::custom));
}

} // namespace reminder_scheduler_test
