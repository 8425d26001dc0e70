#include "PillRuleTesting.h"

#include "VumoKit/activity/ActivityCoordinator.h"
#include "VumoKit/fake/ManualClock.h"
#include "VumoNotch/bridge/TimerPill.h"
#include "VumoNotch/shell/AppTick.h"
#include "VumoNotch/shell/TimerAnnouncements.h"
#include "VumoPlatform/runtime/fake/ManualScheduler.h"
#include "VumoServices/timers/TimerStore.h"

#include <string>
#include <vector>

using namespace vumo;
using namespace vumo::app;
using namespace vumo::app::rig;

namespace timer_announcements_test {

struct QuietSurface final : ActivitySurface {
    void present(const kit::ActivityPayload&) override {}
    void activityTimedOut() override {}
    bool isAnyDrawerOpen() const override { return false; }
    void showCurrent() override {}
};

// The application's tick over a store of countdowns, each pill written down with when it came.
class TimerAnnouncementsTest : public ::testing::Test {
protected:
    struct Shown {
        kit::ActivityPayloadFields pill;
        kit::TimeInterval at;
    };

    TimerAnnouncementsTest() {
        announceFinishedTimers(store, tick, clock, [this](kit::ActivityPayloadFields pill) {
            shown.push_back({std::move(pill), clock.now() - start});
        });
        tick.start(scheduler);
    }

    kit::ManualClock clock;
    const kit::Date start = clock.now();
    platform::ManualScheduler scheduler{clock};
    kit::ActivityCoordinator coordinator{clock};
    QuietSurface surface;
    AppTick tick{coordinator, surface};
    services::TimerStore store{clock};
    std::vector<Shown> shown;
};

TEST_F(TimerAnnouncementsTest, EachCountdownThatEndsShowsOnePillWithinATickHoweverLongTheTickGoesOn) {
    store.add(60, "Tea", true);
    store.add(90, "", true);
    const services::VumoTimer paused = store.add(30, "Paused", true);
    const services::VumoTimer removed = store.add(20, "Removed", true);
    scheduler.advance(10);
    store.toggle(paused, clock.now());
    store.remove(removed);

    // Ten minutes of steps: each ended countdown stays at zero, checked some 2,400 times.
    scheduler.advance(600);

    ASSERT_EQ(shown.size(), 2u);
    expectFields(shown[0].pill, timerEndedPill(store.timers()[0]), "the labelled countdown");
    EXPECT_EQ(shown[0].pill.subtitle, "Tea");
    EXPECT_NEAR(shown[0].at, 60, AppTick::interval);
    EXPECT_EQ(shown[1].pill.subtitle, "1 min 30 sec");
    EXPECT_NEAR(shown[1].at, 90, AppTick::interval);
    EXPECT_NE(shown[0].pill.dedupeKey, shown[1].pill.dedupeKey) << "two endings never merge into one pill";

    // Resumed, the paused one ends too, once.
    store.toggle(paused, clock.now());
    scheduler.advance(60);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[2].pill.subtitle, "Paused");
    EXPECT_NEAR(shown[2].at, 630, AppTick::interval);
}

TEST(TimerPillTest, ATimerEndedPillNamesTheLabelElseTheLength) {
    const auto pill = pillOfKind(kit::ActivityKind::timerEnded);
    services::VumoTimer timer;
    timer.id = *kit::Uuid::fromString("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    timer.total = 300;
    timer.label = "Pasta";
    expectFields(timerEndedPill(timer),
                 pill(kit::ActivityPriority::interrupt, "timer-E621E1F8-C36C-495A-93FC-0C247A3E6E5F",
                      tinted("timer", kit::TintName::amber), "Timer finished", "Pasta", none, 6),
                 "a label");

    const struct {
        kit::TimeInterval total;
        const char* text;
    } lengths[] = {
        {1, "1 sec"},         {45, "45 sec"}, {60, "1 min"},         {300, "5 min"},
        {90, "1 min 30 sec"}, {3600, "1 hr"}, {5400, "1 hr 30 min"}, {3661, "1 hr 1 min 1 sec"},
        {59.2, "1 min"},      {0, "0 sec"},   {-5, "0 sec"},
    };
    for (const auto& row : lengths) {
        timer.label.clear();
        timer.total = row.total;
        EXPECT_EQ(timerEndedPill(timer).subtitle, row.text) << row.total;
    }
}

} // namespace timer_announcements_test
