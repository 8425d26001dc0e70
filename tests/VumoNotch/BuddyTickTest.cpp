/*
 * Checks when a due water reminder is shown and when it is held back or skipped. The fixture
 * builds one director over in-memory settings and a clock set by hand; a tick puts that clock at a
 * chosen second, then gives tickBuddy callbacks that read the fixture's own fields. A test
 * therefore changes a field, ticks again, and reads the outcome from the director's nudge, pending
 * sign, schedule or mood.
 */
#include "VumoNotch/shell/BuddyTick.h"
#include "VumoKit/fake/ManualClock.h"
#include "VumoKit/settings/SettingsStore.h"
#include "VumoKit/settings/fake/InMemoryPreferencesDomain.h"
#include "VumoNotch/core/buddy/LiveBuddyDirector.h"
#include "VumoPlatform/idle/fake/FakeInputIdleTime.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace vumo;
using namespace vumo::app;
using kit::BuddyMood;
using kit::ReminderKind;

namespace {

// The limit is in minutes and the idle time in seconds, so 5 means 300: 300 itself still counts as
// present, 301 as away. The lock decides alone, even with no idle reading; unlocked, a missing
// reading counts as present.
TEST(UserAway, TheLockOrAnIdleSpellBeyondTheLimitCountsAsAway) {
    struct Case {
        bool locked;
        std::optional<double> idle;
        double minutes;
        bool away;
    };
    const std::vector<Case> cases{
        {true, 0, 5, true},
        {true, std::nullopt, 5, true},
        {false, 299, 5, false},
        {false, 300, 5, false},
        {false, 301, 5, true},
        {false, 3601, 60, true},
        {false, std::nullopt, 5, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(userAway(c.locked, c.idle, c.minutes), c.away)
            << "locked " << c.locked << " idle " << c.idle.value_or(-1) << " limit " << c.minutes;
    }
}

struct BuddyTickTest : ::testing::Test {
    BuddyTickTest() {
        settings.setRemindersEnabled(true);
        settings.setReminderEnabled(ReminderKind::water, true);
        settings.setReminderMinutes(ReminderKind::water, 10);
        settings.setAwayAfterMinutes(5);
        made = std::make_unique<LiveBuddyDirector>(settings, clock, [](const char*) { return std::nullopt; });
    }

    // Counts from the fixed start, not from the tick before.
    void tickAt(double seconds) {
        clock.set(start + seconds);
        tickBuddy(*made, {[this] { return resting; }, [this] { return locked; }, &idle, settings,
                          [this] { return mood; }, clock});
    }

    kit::InMemoryPreferencesDomain defaults;
    kit::SettingsStore settings{defaults};
    const kit::Date start = kit::Date::fromSecondsSince1970(1'800'000'000.0);
    kit::ManualClock clock{start};
    std::unique_ptr<LiveBuddyDirector> made; // after the settings above, which it arms from
    platform::FakeInputIdleTime idle;
    bool resting = true;
    bool locked = false;
    BuddyMood mood = BuddyMood::idle;
};

// At 600 seconds the ten-minute reminder falls due. The busy tick keeps it pending instead of
// dropping it, so the next resting tick can show it.
TEST_F(BuddyTickTest, ABusyNotchHoldsTheSignBackUntilItRests) {
    resting = false;
    tickAt(600);
    EXPECT_FALSE(made->nudge());
    ASSERT_TRUE(made->pending());
    resting = true;
    tickAt(601);
    ASSERT_TRUE(made->nudge());
    EXPECT_EQ(made->nudge()->text, "Drink some water");
}

// Being away skips a turn rather than saving it up: the turn at 600 moves to 1200, that one to
// 1800. There the idle time is exactly the limit, so the sign shows.
TEST_F(BuddyTickTest, NoReminderWhileTheScreenIsLockedOrTheUserHasLeft) {
    locked = true;
    tickAt(600);
    EXPECT_FALSE(made->nudge());
    EXPECT_EQ(made->scheduler().nextFireDate(ReminderKind::water), start + 1200);

    locked = false;
    idle.seconds = 301;
    tickAt(1200);
    EXPECT_FALSE(made->nudge());
    EXPECT_EQ(made->scheduler().nextFireDate(ReminderKind::water), start + 1800);

    idle.seconds = 300;
    tickAt(1800);
    EXPECT_TRUE(made->nudge());
}

TEST_F(BuddyTickTest, WithRemindersOffTheIdleTimeIsNotAsked) {
    tickAt(1);
    EXPECT_EQ(idle.reads, 1);
    settings.setRemindersEnabled(false);
    tickAt(2);
    tickAt(3);
    EXPECT_EQ(idle.reads, 1);
}

TEST_F(BuddyTickTest, TheDesktopsMoodReachesTheBuddy) {
    mood = BuddyMood::charged;
    tickAt(1);
    EXPECT_EQ(made->mood(), BuddyMood::charged);
}

} // namespace
