/*
 * Checks what one step of AppTick does and in which order, using a hand-driven scheduler and a
 * single shared log. The duties and the surface both write to that log, so comparing it exactly
 * also catches calls that should not have happened. A step runs the duties that are due, then asks
 * whether a drawer is open, and finally shows the current state again if a payload expired or a
 * drawer has closed since the step before.
 */
#include "VumoKit/ActivitySamples.h"

#include "VumoKit/activity/ActivityCoordinator.h"
#include "VumoKit/fake/ManualClock.h"
#include "VumoNotch/shell/AppTick.h"
#include "VumoPlatform/runtime/fake/ManualScheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vumo;
using namespace vumo::app;
using kit::ActivityKind;
using kit::ActivityPriority;

namespace {

// Writes the tick's calls into the log; "resync" marks the drawer check, "show" a re-presentation.
struct LoggingSurface final : ActivitySurface {
    // Holds the log by reference, which also lets the const isAnyDrawerOpen write to it.
    explicit LoggingSurface(std::vector<std::string>& log) : log(log) {}
    void present(const kit::ActivityPayload&) override { log.push_back("present"); }
    void activityTimedOut() override { log.push_back("timedOut"); }
    bool isAnyDrawerOpen() const override {
        log.push_back("resync");
        return drawerOpen;
    }
    void showCurrent() override { log.push_back("show"); }

    std::vector<std::string>& log;
    bool drawerOpen = false;
};

// Every step writes what ran into one log.
class AppTickTest : public ::testing::Test {
protected:
    // Runs after the members are constructed, so the tick starts with its surface and coordinator
    // ready. Duties are added later, before time is advanced.
    AppTickTest() { tick.start(scheduler); }

    void record(AppTick::Slot slot, std::string name) {
        tick.addDuty(slot, [this, name] { log.push_back(name); });
    }

    // The log split into steps, each ending after its resync and anything the expiry showed.
    std::vector<std::vector<std::string>> steps() const {
        std::vector<std::vector<std::string>> result;
        for (const auto& entry : log) {
            // A new step begins at "drag", the duty that runs on every step. Without a recorded
            // drag duty the whole log would end up in one step.
            if (entry == "drag" || result.empty()) {
                result.emplace_back();
            }
            result.back().push_back(entry);
        }
        return result;
    }

    kit::ManualClock clock;
    platform::ManualScheduler scheduler{clock};
    kit::ActivityCoordinator coordinator{clock};
    std::vector<std::string> log;
    // The order of these members matters: log comes before the surface that refers to it, and the
    // coordinator and surface come before the tick that uses them.
    LoggingSurface surface{log};
    bool& drawerOpen = surface.drawerOpen;
    AppTick tick{coordinator, surface};
};

TEST_F(AppTickTest, DutiesRunOnTheirCadenceInSlotOrderBeforeResyncAndExpiry) {
    // The duties are added in the reverse of the order they should run in, so the result can only
    // come from the slots.
    record(AppTick::Slot::buddy, "buddy");
    record(AppTick::Slot::clipboard, "clipboard");
    record(AppTick::Slot::calendar, "calendar");
    record(AppTick::Slot::drag, "drag");
    // Expires on the 8th step (2 s); the coordinator then has nothing left and the notches close.
    ASSERT_TRUE(
        coordinator.submit(kit::samplePayload("volume", ActivityKind::sound, ActivityPriority::interrupt)));

    scheduler.advance(240 * AppTick::interval);

    ASSERT_EQ(tick.count(), 240);
    const auto taken = steps();
    ASSERT_EQ(taken.size(), 240u);
    for (int n = 1; n <= 240; ++n) {
        // Builds the expected step from the cadences. Step 8 gives drag, clipboard, buddy, resync,
        // show; step 60 gives drag, calendar, clipboard, buddy, resync.
        std::vector<std::string> expected{"drag"};
        if (n % 60 == 0) {
            expected.push_back("calendar");
        }
        if (n % 2 == 0) {
            expected.push_back("clipboard");
        }
        if (n % 4 == 0) {
            expected.push_back("buddy");
        }
        expected.push_back("resync");
        if (n == 8) {
            expected.push_back("show");
        }
        EXPECT_EQ(taken[n - 1], expected) << "step " << n;
    }
    EXPECT_FALSE(coordinator.current().has_value());
}

TEST_F(AppTickTest, DutiesOfOneSlotRunInTheOrderAdded) {
    record(AppTick::Slot::clipboard, "first");
    record(AppTick::Slot::clipboard, "second");
    scheduler.advance(2 * AppTick::interval);
    // The clipboard slot is due on every second step, so the first step logs only its resync.
    EXPECT_EQ(log, (std::vector<std::string>{"resync", "first", "second", "resync"}));
}

TEST_F(AppTickTest, ClosingADrawerShowsTheCurrentPayloadOnTheNextStepOnly) {
    drawerOpen = true;
    ASSERT_TRUE(coordinator.submit(
        kit::samplePayload("charging", ActivityKind::battery, ActivityPriority::queued, std::nullopt, 10.0)));
    scheduler.advance(2 * AppTick::interval);
    drawerOpen = false;
    scheduler.advance(2 * AppTick::interval);
    // Two steps pass with the drawer open. The third finds it closed and shows the payload, and
    // the fourth sees no further change and shows nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"resync", "resync", "resync", "show", "resync"}));
}

TEST_F(AppTickTest, ClosingADrawerWithNothingCurrentShowsNothing) {
    drawerOpen = true;
    scheduler.advance(AppTick::interval);
    drawerOpen = false;
    scheduler.advance(2 * AppTick::interval);
    // The drawer closes here as well, but the coordinator holds no payload, so there is no "show".
    EXPECT_EQ(log, (std::vector<std::string>{"resync", "resync", "resync"}));
}

} // namespace
