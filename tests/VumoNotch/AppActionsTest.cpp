/*
 * Drives the notch's right-click menu and the status menu through one AppActions object wired to
 * test doubles for screens, windows, clock and key tap. start builds the window controller from a
 * screen list, starts the rig and then creates the actions. Menus are built on demand, searched by
 * title, and the actions of their entries are run directly, without any real menu on screen.
 * Results are read from the notch model, from the rig's settings, assertions and tap system, or
 * from HookRecorder, which logs what the hooks were asked to do.
 */
#include "ActivityBridgeRig.h"
#include "NotchSurfaceFixture.h"

#include "VumoNotch/core/buddy/LiveBuddyDirector.h"
#include "VumoNotch/core/surface/NotchWindowController.h"
#include "VumoNotch/core/surface/fake/FakePanelFactory.h"
#include "VumoNotch/shell/AppActions.h"
#include "VumoNotch/shell/StatusMenu.h"
#include "VumoPlatform/input/fake/FakeGlobalClickMonitor.h"
#include "VumoPlatform/screens/fake/FakeScreenSource.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using namespace vumo;
using namespace vumo::app;

namespace {

// Owns the set-up of one test. controller and actions are null until start runs, so a test calls
// start, or builds the controller itself, before it uses them.
struct AppActionsTest : NotchSurfaceFixture {
    void start(std::vector<platform::ScreenFacts> list) {
        // The list has to be filled before the controller is built, because the constructor
        // already makes the windows for the screens it finds.
        screens.list = std::move(list);
        controller = std::make_unique<NotchWindowController>(hubContext(), drops(), screens, factory, clicks,
                                                             [] { return std::string(); });
        rig.start();
        // Created last, because it is handed the controller and the parts of the started rig.
        // rig.sandboxed is read here, so a test that wants the sandboxed edition sets it before
        // calling start.
        actions = std::make_unique<AppActions>(
            *controller, *rig.bridge, *rig.idle, [this] { ++quits; },
            AppActions::MenuContext{rig.settings, *rig.eventTap, services::BuildProfile(rig.sandboxed)});
        // Looks up actions when the menu is asked for, so each right click builds a new menu from
        // the state at that moment.
        controller->setContextMenuProvider([this] { return std::optional(actions->notchContextMenu()); });
    }

    // What a right mouse-down on the first notch pops up.
    NotchMenu rightClick() {
        // Needs at least one window, since at(0) throws on an empty list. A provider that returns
        // no menu gives an empty one here, which then fails the comparison or the search in the
        // test.
        const auto menu = factory.windows.at(0)->contextMenuProvider();
        return menu.value_or(NotchMenu{});
    }
    // Flattens the top level into strings that can be compared at once: a separator becomes "-",
    // and a checked entry gets " [x]" after its title. Submenus and the enabled flag are left out;
    // outline covers those.
    static std::vector<std::string> titles(const NotchMenu& menu) {
        std::vector<std::string> result;
        for (const auto& entry : menu) {
            result.push_back(entry.separator ? "-" : entry.title + (entry.checked ? " [x]" : ""));
        }
        return result;
    }
    // Runs the first top-level entry whose title matches exactly, without the " [x]" that titles
    // adds and without looking at the enabled flag. The fatal assertions need a void function and
    // leave only this helper, so the calling test goes on after a failure.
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
    app::rig::ActivityBridgeRig rig;
    // Declared after controller and rig, so it is destroyed before the objects its constructor was
    // given.
    std::unique_ptr<AppActions> actions;
    int quits = 0;
};

} // namespace

TEST_F(AppActionsTest, TheContextMenuOpensAndClosesTheDeskOfTheNotch) {
    start({platform::FakeScreenSource::plainScreen(1, {{0, 0}, {1512, 982}})});
    NotchViewModel& model = *controller->model(1);

    // A menu is a snapshot: the titles in this one stay as they are after the desk opens, so the
    // test asks for a new menu before it looks for "Close Desk".
    NotchMenu menu = rightClick();
    EXPECT_EQ(titles(menu),
              (std::vector<std::string>{"Open Desk", "Keep Awake", "Settings…", "-", "Quit VumoNotch"}));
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

TEST_F(AppActionsTest, ShowingTheDeskOpensTheDrawerOnItsTabWhateverTheNotchShows) {
    start({platform::FakeScreenSource::plainScreen(1, {{0, 0}, {1512, 982}})});
    NotchViewModel& model = *controller->model(1);
    const kit::ActivityPayload linkPill(
        kit::Uuid::random(),
        {.kind = kit::ActivityKind::calendar,
         .title = "Standup",
         .duration = 30,
         .interaction = kit::interaction::OpenURL{kit::Url::parse("https://example.org/standup")}},
        rig.clock.now());
    // Each row lists the events that lead from a closed notch to one starting state. The link pill
    // matters because clicking it would follow the link instead of opening the drawer, and the
    // Tray row because the drawer is already open but on the wrong tab.
    const std::pair<const char*, std::vector<kit::NotchEvent>> before[] = {
        {"closed", {}},
        {"hidden", {kit::NotchEvent::toggleHidden()}},
        {"a pill whose click opens a link", {kit::NotchEvent::activityArrived(linkPill)}},
        {"open on the Tray", {kit::NotchEvent::click(), kit::NotchEvent::selectTab(kit::RudaTab::tray)}},
    };
    for (const auto& [name, events] : before) {
        // The row before leaves the drawer open on the ruda tab, which is the expected result
        // itself. Without this reset a showRuda that did nothing could still pass.
        model.send(kit::NotchEvent::forceClose());
        for (const kit::NotchEvent& event : events) {
            model.send(event);
        }
        actions->showRuda();
        EXPECT_EQ(model.stateName(), "open") << name;
        EXPECT_EQ(model.tab(), "ruda") << name;
    }
}

TEST_F(AppActionsTest, KeepAwakeIsCheckedWhileItHoldsAndChoosingItAgainAllowsSleep) {
    // Set before start, so the duration is in place when the entry is chosen. The clock is not
    // advanced in this test, so the thirty minutes cannot run out between the checks.
    rig.settings.setKeepAwakeDuration(kit::KeepAwakeDurationSetting::thirtyMinutes);
    start({platform::FakeScreenSource::plainScreen(1, {{0, 0}, {1512, 982}})});

    choose(rightClick(), "Keep Awake");
    EXPECT_EQ(rig.assertions.held().size(), 1u);
    // Index 1 is the second entry. Its title changes along with the check mark, which is why the
    // next choice has to ask for "Allow Sleep".
    EXPECT_EQ(titles(rightClick())[1], "Allow Sleep [x]");

    choose(rightClick(), "Allow Sleep");
    EXPECT_TRUE(rig.assertions.held().empty());
    EXPECT_EQ(titles(rightClick())[1], "Keep Awake");
}

TEST_F(AppActionsTest, WithoutANotchTheDeskEntryDoesNothing) {
    // No screens means no windows, so rightClick would throw; the menu is taken straight from the
    // actions instead.
    start({});
    EXPECT_EQ(controller->activeModel(), nullptr);
    const NotchMenu menu = actions->notchContextMenu();
    EXPECT_EQ(menu.front().title, "Open Desk");
    // There is no expectation after this call: the test passes if the action copes with having no
    // active model.
    menu.front().action();
}

TEST_F(AppActionsTest, ANotchWithoutAProviderOffersNoMenu) {
    screens.list = {platform::FakeScreenSource::plainScreen(1, {{0, 0}, {1512, 982}})};
    // Built by hand rather than through start, because start would install a provider. The rig is
    // not started and actions stays null.
    controller = std::make_unique<NotchWindowController>(hubContext(), drops(), screens, factory, clicks,
                                                         [] { return std::string(); });
    EXPECT_FALSE(factory.windows.at(0)->contextMenuProvider());
}

namespace {

// The labels of a menu and, after each submenu's title, its entries in brackets.
std::vector<std::string> outline(const NotchMenu& menu) {
    // Calls itself for a submenu and puts the result between "[" and "]", so nesting shows up in a
    // flat list. A disabled entry gets " (off)"; check marks are not shown.
    std::vector<std::string> result;
    for (const auto& entry : menu) {
        if (entry.separator) {
            result.push_back("-");
            continue;
        }
        result.push_back(entry.title + (entry.enabled ? "" : " (off)"));
        if (!entry.submenu.empty()) {
            result.push_back("[");
            for (auto& inner : outline(entry.submenu)) {
                result.push_back(inner);
            }
            result.push_back("]");
        }
    }
    return result;
}

// Searches the top level and one level of submenus, and returns the first match. The result refers
// into the menu passed in, so that menu must be a named object that lives as long as the
// reference. A missing title throws, since a function returning a reference has nothing to hand
// back.
const NotchMenuEntry& entryTitled(const NotchMenu& menu, const std::string& title) {
    for (const auto& entry : menu) {
        if (entry.title == title) {
            return entry;
        }
        if (!entry.submenu.empty()) {
            for (const auto& inner : entry.submenu) {
                if (inner.title == title) {
                    return inner;
                }
            }
        }
    }
    throw std::runtime_error("no entry " + title);
}

// Records what the menus asked of the parts the composition root connects.
struct HookRecorder {
    // The hooks capture this recorder, so it must be alive whenever one of them runs. The two
    // update hooks read their fields at call time, so a test can change updatesAvailable or
    // canCheck after connecting. The hooks that answer a question about pages or updates log
    // nothing, which keeps calls free of entries caused by merely building a menu.
    void connect(AppActions& actions) {
        actions.hooks.requestBluetooth = [this] { calls.push_back("bluetooth"); };
        actions.hooks.requestInputMonitoring = [this] { calls.push_back("input monitoring"); };
        actions.hooks.openSettingsPage = [this](const std::string& anchor) {
            calls.push_back("open " + anchor);
        };
        actions.hooks.canOpenSettingsPage = [this](const std::string& anchor) {
            return openable.contains(anchor);
        };
        // The anchor goes into calls and the texts into explained, so order and wording can be
        // checked separately. After the answer false, no "open" call is expected to follow.
        actions.hooks.explain = [this](const std::string& title, const std::string& message,
                                       const std::string& anchor) {
            calls.push_back("explain " + anchor);
            explained.push_back({title, message});
            return false;
        };
        actions.hooks.exportDiagnostics = [this] { calls.push_back("export"); };
        actions.hooks.updatesAvailable = [this] { return updatesAvailable; };
        actions.hooks.canCheckForUpdates = [this] { return canCheck; };
        actions.hooks.checkForUpdates = [this] { calls.push_back("check for updates"); };
        actions.hooks.showOnboarding = [this] { calls.push_back("welcome"); };
        actions.hooks.openSettings = [this] { calls.push_back("settings"); };
    }

    // Decides which permission panes are enabled. With these two anchors, "Accessibility…" and
    // "Bluetooth Settings…" are on, while "Input Monitoring…" and "File Access…" appear as
    // "(off)".
    std::set<std::string> openable{"Privacy_Bluetooth", "Privacy_Accessibility"};
    bool updatesAvailable = true;
    bool canCheck = true;
    std::vector<std::string> calls;
    std::vector<std::pair<std::string, std::string>> explained;
};

} // namespace

struct StatusMenuEdition {
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
    bool sandboxed;
    bool updatesAvailable;
    std::vector<std::string> outline;
    std::vector<std::string> calls; // after choosing the Bluetooth entries, the export and Input Monitoring
};

struct StatusMenuEditionTest : AppActionsTest, ::testing::WithParamInterface<StatusMenuEdition> {};

TEST_P(StatusMenuEditionTest, OffersWhatTheEditionCanDoAndEachEntryReachesItsPart) {
    const StatusMenuEdition& c = GetParam();
    rig.sandboxed = c.sandboxed;
    start({platform::FakeScreenSource::plainScreen(1, {{0, 0}, {1512, 982}})});
    HookRecorder hooks;
    hooks.updatesAvailable = c.updatesAvailable;
    hooks.connect(*actions);

    // Built after the hooks are connected, because the build asks them whether updates exist and
    // which settings pages can be opened.
    const NotchMenu menu = StatusMenu::build(*actions);
    EXPECT_EQ(outline(menu), c.outline);
    EXPECT_EQ(menu.back().shortcut, "Ctrl+Q");
    entryTitled(menu, "Bluetooth Settings…").action();
    entryTitled(menu, "Enable Bluetooth Access…").action();
    entryTitled(menu, "Export Diagnostics…").action();
    entryTitled(menu, "Welcome to VumoNotch…").action();
    entryTitled(menu, "Settings…").action();
    // The sandboxed edition has no entry for it, and the command itself refuses.
    actions->requestInputMonitoring();
    // The log follows the order of the calls above, so the Bluetooth settings page comes before
    // the access request. Both direct editions end with "input monitoring"; the sandboxed list
    // stops at "settings".
    EXPECT_EQ(hooks.calls, c.calls);
}

INSTANTIATE_TEST_SUITE_P(
    Editions, StatusMenuEditionTest,
    ::testing::Values(
        StatusMenuEdition{
            "DirectWithUpdates",
            false,
            true,
            {"Permissions",
             "[",
             "Enable Bluetooth Access…",
             "Enable Input Monitoring…",
             "Accessibility…",
             "Input Monitoring… (off)",
             "Bluetooth Settings…",
             "File Access… (off)",
             "-",
             "Replace System HUDs",
             "]",
             "-",
             "Export Diagnostics…",
             "Check for Updates…",
             "Toggle Desk",
             "-",
             "Welcome to VumoNotch…",
             "Settings…",
             "-",
             "Quit VumoNotch"},
            {"open Privacy_Bluetooth", "bluetooth", "export", "welcome", "settings", "input monitoring"}},
        StatusMenuEdition{
            "DirectWithoutUpdates",
            false,
            false,
            {"Permissions", "[", "Enable Bluetooth Access…", "Enable Input Monitoring…", "Accessibility…",
             "Input Monitoring… (off)", "Bluetooth Settings…", "File Access… (off)", "-",
             "Replace System HUDs", "]", "-", "Export Diagnostics…", "Toggle Desk", "-",
             "Welcome to VumoNotch…", "Settings…", "-", "Quit VumoNotch"},
            {"open Privacy_Bluetooth", "bluetooth", "export", "welcome", "settings", "input monitoring"}},
        StatusMenuEdition{"Sandboxed",
                          true,
                          false,
                          {"Permissions", "[", "Enable Bluetooth Access…", "Bluetooth Settings…", "]", "-",
                           "Export Diagnostics…", "Toggle Desk", "-", "Welcome to VumoNotch…", "Settings…",
                           "-", "Quit VumoNotch"},
                          {"open Privacy_Bluetooth", "bluetooth", "export", "welcome", "settings"}}),
    [](const ::testing::TestParamInfo<StatusMenuEdition>& info) { return std::string(info.param.name); });

TEST_F(AppActionsTest, TheStatusMenusEntriesDoNothingWhileTheirPartsAreUnconnected) {
    start({platform::FakeScreenSource::plainScreen(1, {{0, 0}, {1512, 982}})});
    const NotchMenu menu = StatusMenu::build(*actions);
    EXPECT_EQ(std::count_if(menu.begin(), menu.end(),
                            [](const auto& e) { return e.title == "Check for Updates…"; }),
              0);
    // With canOpenSettingsPage unset no page counts as openable, so the panes are listed but
    // disabled.
    for (const auto& pane : StatusMenu::panes(false)) {
        EXPECT_FALSE(entryTitled(menu, std::string(pane.title)).enabled) << pane.title;
    }
    for (const auto& entry : menu.front().submenu) {
        // The HUD entry is skipped because it changes a setting and the key tap itself rather than
        // just passing the request to a hook. The remaining actions run even where the entry is
        // disabled.
        if (!entry.separator && entry.title != "Replace System HUDs") {
            entry.action();
        }
    }
    entryTitled(menu, "Export Diagnostics…").action();
    entryTitled(menu, "Welcome to VumoNotch…").action();
    EXPECT_EQ(titles(rightClick()),
              (std::vector<std::string>{"Open Desk", "Keep Awake", "Settings…", "-", "Quit VumoNotch"}));
}

TEST_F(AppActionsTest, TheContextMenuOffersAnUpdateCheckOnlyWhenUpdatesExistAndEnablesItWhenOneCanStart) {
    start({platform::FakeScreenSource::plainScreen(1, {{0, 0}, {1512, 982}})});
    HookRecorder hooks;
    hooks.connect(*actions);
    struct Case {
        bool available;
        bool canCheck;
        std::vector<std::string> titles;
        bool enabled;
    };
    // The three rows are no updates, updates with a check possible, and updates with no check
    // possible. The enabled value of the first row is not used, as that menu has no update entry.
    const std::vector<Case> cases{
        {false, true, {"Open Desk", "Keep Awake", "Settings…", "-", "Quit VumoNotch"}, true},
        {true,
         true,
         {"Open Desk", "Keep Awake", "Settings…", "Check for Updates…", "-", "Quit VumoNotch"},
         true},
        {true,
         false,
         {"Open Desk", "Keep Awake", "Settings…", "Check for Updates…", "-", "Quit VumoNotch"},
         false},
    };
    for (const Case& c : cases) {
        hooks.updatesAvailable = c.available;
        hooks.canCheck = c.canCheck;
        const NotchMenu menu = rightClick();
        EXPECT_EQ(titles(menu), c.titles);
        if (c.available) {
            // Index 3 is the update entry only when updates are available; otherwise the separator
            // stands there.
            EXPECT_EQ(menu[3].enabled, c.enabled);
        }
    }
    // The last row left canCheck false, so the entry is disabled here. Its action still reaches
    // the hook, because choose ignores the flag.
    choose(rightClick(), "Check for Updates…");
    EXPECT_EQ(hooks.calls, std::vector<std::string>{"check for updates"});
}

TEST_F(AppActionsTest, ReplacingTheSystemHUDsRestartsTheKeyTapToInterceptAndBackToListen) {
    start({platform::FakeScreenSource::plainScreen(1, {{0, 0}, {1512, 982}})});
    const NotchMenu menu = StatusMenu::build(*actions);
    const NotchMenuEntry& hud = entryTitled(menu, "Replace System HUDs");
    ASSERT_TRUE(hud.checkable);
    ASSERT_TRUE(rig.tapSystem.tapIsListenOnly());
    // Starting the rig already made a tap, so the test compares with this count instead of a fixed
    // number.
    const int taps = rig.tapSystem.tapsCreated();

    hud.action();
    EXPECT_TRUE(rig.settings.suppressSystemHUD());
    // readChecked asks for the state at the time of the call, so this menu, built before the
    // change, still reports it correctly.
    EXPECT_TRUE(hud.readChecked());
    EXPECT_FALSE(rig.tapSystem.tapIsListenOnly());
    // One more tap shows that the listening tap was replaced by a new one, not altered in place.
    EXPECT_EQ(rig.tapSystem.tapsCreated(), taps + 1);
    // The settings window's switch sets a state rather than flipping it.
    actions->setReplacesSystemHUDs(true);
    EXPECT_TRUE(rig.settings.suppressSystemHUD());
    EXPECT_FALSE(rig.tapSystem.tapIsListenOnly());

    // Turning it off never needs Accessibility.
    rig.tapSystem.accessibility = false;
    hud.action();
    EXPECT_FALSE(rig.settings.suppressSystemHUD());
    EXPECT_FALSE(hud.readChecked());
    EXPECT_TRUE(rig.tapSystem.tapIsListenOnly());
}

TEST_F(AppActionsTest, WithoutAccessibilityReplacingTheSystemHUDsExplainsAndLeavesTheSettingOff) {
    rig.tapSystem.accessibility = false;
    start({platform::FakeScreenSource::plainScreen(1, {{0, 0}, {1512, 982}})});
    HookRecorder hooks;
    hooks.connect(*actions);
    const int taps = rig.tapSystem.tapsCreated();
    const NotchMenu menu = StatusMenu::build(*actions);
    const NotchMenuEntry& hud = entryTitled(menu, "Replace System HUDs");

    hud.action();
    EXPECT_FALSE(rig.settings.suppressSystemHUD());
    EXPECT_FALSE(hud.readChecked());
    // An unchanged count shows that the refusal comes before the tap is restarted, so listening
    // goes on undisturbed.
    EXPECT_EQ(rig.tapSystem.tapsCreated(), taps);
    EXPECT_EQ(hooks.calls, std::vector<std::string>{"explain Privacy_Accessibility"});
    ASSERT_EQ(hooks.explained.size(), 1u);
    EXPECT_EQ(hooks.explained[0].first, "Accessibility access needed");
    EXPECT_EQ(
        hooks.explained[0].second,
        "To replace the system volume and brightness HUDs, VumoNotch has to intercept those keys — which "
        "needs Accessibility access.\n\nTurn on VumoNotch’s access in your desktop’s settings, then choose "
        "“Replace System HUDs” again.");

    // Unconnected, the explanation is simply not shown.
    actions->hooks.explain = nullptr;
    hud.action();
    EXPECT_FALSE(rig.settings.suppressSystemHUD());
}

TEST_F(AppActionsTest, TheSandboxedEditionNeverReplacesTheSystemHUDs) {
    rig.sandboxed = true;
    start({platform::FakeScreenSource::plainScreen(1, {{0, 0}, {1512, 982}})});
    // Called directly, because the sandboxed status menu has no entry for it. This edition has no
    // key tap either.
    actions->toggleSuppression();
    EXPECT_FALSE(rig.settings.suppressSystemHUD());
    EXPECT_FALSE(rig.tapSystem.hasTap());
}

TEST_F(AppActionsTest, TheContextMenuRunsThePomodoroOfTheBuddysDirector) {
    start({platform::FakeScreenSource::plainScreen(1, {{0, 0}, {1512, 982}})});
    LiveBuddyDirector director(rig.settings, rig.clock, [](const char*) { return std::nullopt; });
    // Without a director the context menu has no Pomodoro entries, as the lists in the earlier
    // tests show.
    actions->setBuddyDirector(&director, &rig.clock);
    // Like titles, but marks disabled entries instead of checked ones, because the line with the
    // remaining time cannot be chosen. Each call builds a new menu, so it follows the clock.
    const auto shown = [this] {
        std::vector<std::string> result;
        for (const auto& entry : rightClick()) {
            result.push_back(entry.separator ? "-" : entry.title + (entry.enabled ? "" : " (off)"));
        }
        return result;
    };

    EXPECT_EQ(shown(), (std::vector<std::string>{"Open Desk", "Keep Awake", "Start Pomodoro", "Settings…",
                                                 "-", "Quit VumoNotch"}));
    choose(rightClick(), "Start Pomodoro");
    rig.clock.advance(65);
    // The focus phase starts at 25:00, which is 1500 seconds; after 65 seconds 1435 are left, or
    // 23:55.
    EXPECT_EQ(shown(), (std::vector<std::string>{"Open Desk", "Keep Awake", "Focus \u2014 23:55 left (off)",
                                                 "Pause", "Skip to Next", "Stop Pomodoro", "Settings…", "-",
                                                 "Quit VumoNotch"}));

    choose(rightClick(), "Pause");
    rig.clock.advance(600);
    // Ten minutes passed while paused, and the remaining time is still 23:55.
    EXPECT_EQ(shown()[2], "Focus \u2014 paused at 23:55 (off)");
    EXPECT_EQ(shown()[3], "Resume");

    // Skipping from the menu raises the break's sign and runs the break from the moment it is chosen.
    choose(rightClick(), "Skip to Next");
    ASSERT_TRUE(director.nudge());
    EXPECT_EQ(director.nudge()->text, "Break time");
    // The timer was paused when the skip was chosen, yet the break runs at once: it ends 300
    // seconds from now, and the pause does not carry over.
    EXPECT_EQ(director.pomodoro().endsAt(), rig.clock.now() + 5 * 60);
    EXPECT_EQ(shown()[2], "Short break \u2014 5:00 left (off)");

    choose(rightClick(), "Stop Pomodoro");
    EXPECT_EQ(director.pomodoro().phase(), kit::PomodoroPhase::idle);
    EXPECT_EQ(shown()[2], "Start Pomodoro");
}
