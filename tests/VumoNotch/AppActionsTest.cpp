#include "ActivityBridgeRig.h"
#include "NotchSurfaceFixture.h"

#include "VumoNotch/core/surface/NotchWindowController.h"
#include "VumoNotch/core/surface/fake/FakePanelFactory.h"
#include "VumoNotch/shell/AppActions.h"
#include "VumoPlatform/input/fake/FakeGlobalClickMonitor.h"
#include "VumoPlatform/screens/fake/FakeScreenSource.h"

#include <string>
#include <vector>

using namespace vumo;
using namespace vumo::app;

namespace {

platform::ScreenFacts screen(std::uint32_t id) {
    platform::ScreenFacts facts;
    facts.displayID = id;
    facts.frame = {{0, 0}, {1512, 982}};
    facts.visibleFrame = {{0, 0}, {1512, 950}};
    return facts;
}

struct AppActionsTest : NotchSurfaceFixture {
    void start(std::vector<platform::ScreenFacts> list) {
        screens.list = std::move(list);
        controller = std::make_unique<NotchWindowController>(
            context(), backends(), dataFolder.path(), screens, factory, clicks, [] { return std::string(); });
        rig.start();
        actions = std::make_unique<AppActions>(*controller, *rig.bridge, *rig.idle, [this] { ++quits; });
        controller->setContextMenuProvider([this] { return std::optional(actions->notchContextMenu()); });
    }

    // What a right mouse-down on the first notch pops up.
    NotchMenu rightClick() {
        const auto menu = factory.windows.at(0)->contextMenuProvider();
        return menu.value_or(NotchMenu{});
    }
    static std::vector<std::string> titles(const NotchMenu& menu) {
        std::vector<std::string> result;
        for (const auto& entry : menu) {
            result.push_back(entry.separator ? "-" : entry.title + (entry.checked ? " [x]" : ""));
        }
        return result;
    }
    static void choose(const NotchMenu& menu, const std::string& title) {
        for (const auto& entry : menu) {
            if (entry.title == title) {
                ASSERT_TRUE(entry.action) << title;
                entry.action();
                return;
            }
        }
        FAIL() << "no entry " << title;
    }

    platform::FakeScreenSource screens;
    FakePanelFactory factory;
    platform::FakeGlobalClickMonitor clicks;
    std::unique_ptr<NotchWindowController> controller;
    app::testing::ActivityBridgeRig rig;
    std::unique_ptr<AppActions> actions;
    int quits = 0;
};

} // namespace

TEST_F(AppActionsTest, TheContextMenuOpensAndClosesTheDeskOfTheNotch) {
    start({screen(1)});
    NotchViewModel& model = *controller->model(1);

    NotchMenu menu = rightClick();
    EXPECT_EQ(titles(menu), (std::vector<std::string>{"Open Desk", "Keep Awake", "-", "Quit VumoNotch"}));
    EXPECT_EQ(menu.back().shortcut, "Ctrl+Q");
    choose(menu, "Open Desk");
    EXPECT_EQ(model.state(), kit::NotchState::open(kit::RudaTab::ruda));

    menu = rightClick();
    EXPECT_EQ(menu.front().title, "Close Desk");
    choose(menu, "Close Desk");
    EXPECT_EQ(model.state(), kit::NotchState::closed());

    choose(rightClick(), "Quit VumoNotch");
    EXPECT_EQ(quits, 1);
}

TEST_F(AppActionsTest, KeepAwakeIsCheckedWhileItHoldsAndChoosingItAgainAllowsSleep) {
    rig.settings.setKeepAwakeDuration(kit::KeepAwakeDurationSetting::thirtyMinutes);
    start({screen(1)});

    choose(rightClick(), "Keep Awake");
    EXPECT_EQ(rig.assertions.held().size(), 1u);
    EXPECT_EQ(titles(rightClick())[1], "Allow Sleep [x]");

    choose(rightClick(), "Allow Sleep");
    EXPECT_TRUE(rig.assertions.held().empty());
    EXPECT_EQ(titles(rightClick())[1], "Keep Awake");
}

TEST_F(AppActionsTest, WithoutANotchTheDeskEntryDoesNothing) {
    start({});
    EXPECT_EQ(controller->activeModel(), nullptr);
    const NotchMenu menu = actions->notchContextMenu();
    EXPECT_EQ(menu.front().title, "Open Desk");
    menu.front().action();
}

TEST_F(AppActionsTest, ANotchWithoutAProviderOffersNoMenu) {
    screens.list = {screen(1)};
    controller = std::make_unique<NotchWindowController>(context(), backends(), dataFolder.path(), screens,
                                                         factory, clicks, [] { return std::string(); });
    EXPECT_FALSE(factory.windows.at(0)->contextMenuProvider());
}
