#include "RudaRig.h"

#include "VumoNotch/core/surface/fake/FakePanelFactory.h"
#include "VumoNotch/desk/RudaActions.h"
#include "VumoPlatform/input/fake/FakeGlobalClickMonitor.h"
#include "VumoPlatform/screens/fake/FakeScreenSource.h"

#include <string>
#include <vector>

using namespace vumo;
using namespace vumo::app;

namespace {

platform::ScreenFacts screen(std::uint32_t id, double x) {
    platform::ScreenFacts facts;
    facts.displayID = id;
    facts.frame = {{x, 0}, {1512, 982}};
    facts.visibleFrame = {{x, 0}, {1512, 950}};
    return facts;
}

struct NotchWindowControllerServicesTest : RudaRig {
    NotchWindowControllerServicesTest() {
        settings.setShowOn(kit::ScreenPolicy::allScreens);
        screens.list = {screen(1, 0)};
        controller = std::make_unique<NotchWindowController>(
            context(), backends(), dataFolder.path(), screens, factory, clicks, [] { return std::string(); });
    }

    void attach(std::uint32_t id) {
        screens.list.push_back(screen(id, 1512.0 * (id - 1)));
        controller->rebuild();
    }
    void settle() {
        do {
            trayFiles.runPending();
            QCoreApplication::sendPostedEvents();
        } while (trayFiles.pendingCount() > 0);
    }
    NotchServices shared() {
        return {&controller->trayStore(),
                &controller->timerStore(),
                nullptr,
                &controller->pipelineRunner(),
                nullptr,
                &controller->shortcutsService(),
                &controller->quickAppsService(),
                &controller->clipboardService(),
                nullptr};
    }

    platform::FakeScreenSource screens;
    FakePanelFactory factory;
    platform::FakeGlobalClickMonitor clicks;
    std::unique_ptr<NotchWindowController> controller;
};

TEST_F(NotchWindowControllerServicesTest, EveryModelNowAndLaterHoldsWhatTheControllerAndTheApplicationGive) {
    NotchViewModel& first = *controller->model(1);
    EXPECT_EQ(first.services(), shared());
    EXPECT_EQ(first.weatherProvider(), &controller->weatherProvider());
    EXPECT_TRUE(first.audioDevices().empty());

    controller->setApplicationServices(&calendar, &audio);
    controller->setRepository(repository.get());
    NotchServices expected = shared();
    expected.calendarService = &calendar;
    expected.audio = &audio;
    expected.repository = repository.get();
    EXPECT_EQ(first.services(), expected);
    EXPECT_EQ(first.audioDevices(), audio.outputDevices());

    attach(2);
    NotchViewModel& later = *controller->model(2);
    EXPECT_EQ(later.services(), expected);
    EXPECT_EQ(later.audioDevices(), audio.outputDevices());
    EXPECT_EQ(later.weatherProvider(), &controller->weatherProvider());

    controller->setRepository(nullptr);
    expected.repository = nullptr;
    EXPECT_EQ(first.services(), expected);
    EXPECT_EQ(later.services(), expected);
}

TEST_F(NotchWindowControllerServicesTest, TheTrayIsKeptInTheDataFolderAndEveryModelFollowsIt) {
    attach(2);
    controller->trayStore().add({QUrl::fromLocalFile(file(QStringLiteral("notes.txt")))}, false);
    settle();
    const auto& items = controller->trayStore().items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_TRUE(items[0].storedPath.startsWith(dataFolder.filePath(QStringLiteral("Tray/"))))
        << items[0].storedPath.toStdString();
    EXPECT_EQ(controller->model(1)->trayItems(), items);
    EXPECT_EQ(controller->model(2)->trayItems(), items);

    attach(3);
    EXPECT_EQ(controller->model(3)->trayItems(), items) << "a new screen starts with the Tray's items";

    controller->trayStore().removeAll();
    settle();
    for (const std::uint32_t id : controller->displays()) {
        EXPECT_TRUE(controller->model(id)->trayItems().empty()) << id;
    }
}

TEST_F(NotchWindowControllerServicesTest, DeskActionsActOnTheirOwnScreensModel) {
    attach(2);
    auto owner = std::make_shared<int>(0);
    int settingsPosts = 0;
    const auto watch = notifications.observe<int>(RudaNotifications::openSettings, std::weak_ptr<int>(owner),
                                                  [&](int&) { ++settingsPosts; });
    auto actions = std::make_unique<RudaActions>(*controller->model(2), rudaEnvironment(clock));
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
    const auto shared = [&] { return controller->timerStore().timers(); };
    RudaActions onFirst(first, rudaEnvironment(clock));
    RudaActions onSecond(second, rudaEnvironment(clock));

    onFirst.addTimer(60);
    ASSERT_EQ(shared().size(), 1u);
    EXPECT_EQ(second.timers(), shared()) << "the other screen leaves its picker";

    clock.advance(10);
    onSecond.toggleTimer(shared()[0]);
    ASSERT_FALSE(shared()[0].isRunning());
    EXPECT_EQ(first.timers(), shared()) << "paused on both";

    onSecond.addTimer(30);
    onFirst.removeTimer(shared()[0]);
    ASSERT_EQ(shared().size(), 1u);
    EXPECT_EQ(first.timers(), shared());
    EXPECT_EQ(second.timers(), shared()) << "a removed timer goes from every screen";

    attach(3);
    EXPECT_EQ(controller->model(3)->timers(), shared()) << "a new screen starts with the timers";
}
