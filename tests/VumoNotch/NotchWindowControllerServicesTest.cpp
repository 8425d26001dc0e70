/*
 * Runs the window controller with one model per fake screen and checks what those screens keep
 * apart and what they share. Desk actions are bound to one screen's model, so opening a drawer or
 * choosing a tab stays on that screen. Timers live in the hub, so a change made through any desk
 * shows on the others. Screens are added or removed by editing the fake list and then calling
 * rebuild, which brings the controller's models in line with it.
 */
#include "RudaRig.h"

#include "VumoNotch/core/surface/fake/FakePanelFactory.h"
#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/desk/timers/TimerActions.h"
#include "VumoPlatform/input/fake/FakeGlobalClickMonitor.h"
#include "VumoPlatform/screens/fake/FakeScreenSource.h"

#include <QSignalSpy>

#include <string>
#include <vector>

using namespace vumo;
using namespace vumo::app;

namespace {

struct NotchWindowControllerServicesTest : RudaRig {
    NotchWindowControllerServicesTest() {
        // The policy and the first screen are in place before the controller is made, as it is
        // handed both at construction.
        settings.setShowOn(kit::ScreenPolicy::allScreens);
        screens.list = {platform::FakeScreenSource::plainScreen(1, {{0, 0}, {1512, 982}})};
        controller = std::make_unique<NotchWindowController>(hubContext(), drops(), screens, factory, clicks,
                                                             [] { return std::string(); });
    }

    // Places the screen directly to the right of those before it: id 2 starts at x = 1512. Ids
    // should be attached in order to avoid gaps.
    void attach(std::uint32_t id) {
        screens.list.push_back(
            platform::FakeScreenSource::plainScreen(id, {{1512.0 * (id - 1), 0}, {1512, 982}}));
        controller->rebuild();
    }
    platform::FakeScreenSource screens;
    FakePanelFactory factory;
    platform::FakeGlobalClickMonitor clicks;
    // Declared after the fakes so that it is destroyed before them, as it goes on using the screen
    // list after construction.
    std::unique_ptr<NotchWindowController> controller;
};

TEST_F(NotchWindowControllerServicesTest, DeskActionsActOnTheirOwnScreensModel) {
    attach(2);
    // Held in a local because the weak pointer given to the observer does not keep it alive.
    auto owner = std::make_shared<int>(0);
    int settingsPosts = 0;
    const auto watch = notifications.observe<int>(RudaNotifications::openSettings, std::weak_ptr<int>(owner),
                                                  [&](int&) { ++settingsPosts; });
    auto actions = std::make_unique<RudaActions>(*controller->model(2), rudaEnvironment());
    RudaActions* second = actions.get();
    controller->model(2)->send(kit::NotchEvent::click());
    second->selectTab(QStringLiteral("tray"));
    EXPECT_EQ(controller->model(2)->state(), kit::NotchState::open(kit::RudaTab::tray));
    EXPECT_FALSE(controller->model(1)->state().isOpen());
    second->openSettings();
    EXPECT_EQ(settingsPosts, 1) << "posted on the application's centre";

    screens.list.pop_back();
    controller->rebuild();
    EXPECT_EQ(controller->model(2), nullptr);
    EXPECT_EQ(controller->model(99), nullptr);
}

} // namespace

TEST_F(NotchWindowControllerServicesTest, ATimerChangedOnOneScreenShowsOnEveryScreen) {
    attach(2);
    NotchViewModel& first = *controller->model(1);
    NotchViewModel& second = *controller->model(2);
    // Fetches a fresh copy of the hub's list at each call, so an index refers to the timers as
    // they are at that moment.
    const auto shared = [&] { return hub().timers(); };
    RudaActions firstDesk(first, rudaEnvironment());
    RudaActions secondDesk(second, rudaEnvironment());
    TimerActions onFirst(firstDesk);
    TimerActions onSecond(secondDesk);
    QSignalSpy told(&hub(), &RudaHub::timersChanged);

    onFirst.addTimer(60);
    ASSERT_EQ(shared().size(), 1u);
    EXPECT_EQ(told.count(), 1) << "every screen's widget hears of it";

    // Ten of the sixty seconds pass, so the timer is still running and the toggle pauses it.
    clock.advance(10);
    onSecond.toggleTimer(shared()[0]);
    ASSERT_FALSE(shared()[0].isRunning()) << "paused from the other screen";

    onSecond.addTimer(30);
    onFirst.removeTimer(shared()[0]);
    ASSERT_EQ(shared().size(), 1u);
    EXPECT_EQ(shared()[0].total, 30) << "a removed timer goes from every screen";
    // Four changes, four signals: add, pause, add and remove, whichever desk made them.
    EXPECT_EQ(told.count(), 4);
}
