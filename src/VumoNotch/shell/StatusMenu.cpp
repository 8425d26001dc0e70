/*
 * Describes the status menu as a list of entries, without making any widget. The permissions
 * submenu is assembled first, and its contents depend on whether the profile is sandboxed. The
 * commands made here hold the actions object by reference, so it must outlive the menu and
 * anything built from it. Whether an entry is present or enabled is settled during the build.
 */
#include "VumoNotch/shell/StatusMenu.h"

#include "VumoNotch/shell/AppActions.h"

#include <array>
#include <string>

namespace vumo::app {

namespace {

// Each pane pairs the title shown in the menu with the anchor handed to the actions when it is
// chosen.
constexpr std::array directPanes{
    StatusMenu::Pane{"Accessibility\u2026", "Privacy_Accessibility"},
    StatusMenu::Pane{"Input Monitoring\u2026", "Privacy_ListenEvent"},
    StatusMenu::Pane{"Bluetooth Settings\u2026", "Privacy_Bluetooth"},
    StatusMenu::Pane{"File Access\u2026", "Privacy_AllFiles"},
};
constexpr std::array sandboxedPanes{
    StatusMenu::Pane{"Bluetooth Settings\u2026", "Privacy_Bluetooth"},
};

// Outside the sandbox this gives eight entries: two requests, four panes, a separator and the HUD
// switch. Inside it only the Bluetooth request and the Bluetooth pane remain, with no separator
// left dangling at the end.
NotchMenu permissions(AppActions& actions) {
    const bool sandboxed = actions.profile().isSandboxed();
    NotchMenu menu;
    menu.push_back(
        NotchMenuEntry::item("Enable Bluetooth Access\u2026", [&actions] { actions.requestBluetooth(); }));
    if (!sandboxed) {
        menu.push_back(NotchMenuEntry::item("Enable Input Monitoring\u2026",
                                            [&actions] { actions.requestInputMonitoring(); }));
    }
    for (const StatusMenu::Pane& pane : StatusMenu::panes(sandboxed)) {
        // The anchor is copied into the command as a string of its own, because the command runs
        // long after this loop's `pane` is gone.
        NotchMenuEntry entry =
            NotchMenuEntry::item(std::string(pane.title), [&actions, anchor = std::string(pane.anchor)] {
                actions.openSettingsPage(anchor);
            });
        // Pages the desktop has no counterpart for stay visible but cannot be chosen.
        entry.enabled = actions.canOpenSettingsPage(std::string(pane.anchor));
        menu.push_back(std::move(entry));
    }
    if (!sandboxed) {
        menu.push_back(NotchMenuEntry::makeSeparator());
        NotchMenuEntry hud =
            NotchMenuEntry::item("Replace System HUDs", [&actions] { actions.toggleSuppression(); });
        hud.checkable = true;
        // `checked` is the mark at build time; `readChecked` asks the same question again later,
        // so the mark follows the real state even if the toggle has no effect.
        hud.checked = actions.replacesSystemHUDs();
        hud.readChecked = [&actions] { return actions.replacesSystemHUDs(); };
        menu.push_back(std::move(hud));
    }
    return menu;
}

} // namespace

// The spans point into constant arrays that last as long as the program, so callers may keep them.
std::span<const StatusMenu::Pane> StatusMenu::panes(bool sandboxed) {
    if (sandboxed) {
        return sandboxedPanes;
    }
    return directPanes;
}

NotchMenu StatusMenu::build(AppActions& actions) {
    NotchMenu menu;
    menu.push_back(NotchMenuEntry::makeSubmenu("Permissions", permissions(actions)));
    menu.push_back(NotchMenuEntry::makeSeparator());
    menu.push_back(
        NotchMenuEntry::item("Export Diagnostics\u2026", [&actions] { actions.exportDiagnostics(); }));
    // Asked once, during the build: a menu already made does not gain or lose this entry.
    if (actions.updatesAvailable()) {
        menu.push_back(
            NotchMenuEntry::item(std::string(checkForUpdates), [&actions] { actions.checkForUpdates(); }));
    }
    menu.push_back(NotchMenuEntry::item("Toggle Desk", [&actions] { actions.toggleRuda(); }));
    menu.push_back(NotchMenuEntry::makeSeparator());
    menu.push_back(NotchMenuEntry::item(std::string(welcome), [&actions] { actions.showOnboarding(); }));
    menu.push_back(actions.settingsEntry());
    menu.push_back(NotchMenuEntry::makeSeparator());
    NotchMenuEntry quit = NotchMenuEntry::item("Quit VumoNotch", [&actions] { actions.quit(); });
    quit.shortcut = "Ctrl+Q";
    menu.push_back(std::move(quit));
    return menu;
}

} // namespace vumo::app
