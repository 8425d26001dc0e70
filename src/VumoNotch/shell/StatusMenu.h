#pragma once

#include "VumoNotch/core/surface/NotchMenu.h"

#include <span>
#include <string_view>

namespace vumo::app {

class AppActions;

// The status item's menu: the Permissions submenu, diagnostics, updates, the Desk, onboarding and
// quitting. The
// sandboxed edition leaves out what it cannot do. Built once, when the item is created; the check
// mark of "Replace System HUDs" is read again each time the menu shows.
struct StatusMenu {
    // A settings page the Permissions submenu offers: its title and the anchor the page is opened by.
    struct Pane {
        std::string_view title;
        std::string_view anchor;
    };

    static constexpr std::string_view checkForUpdates = "Check for Updates\u2026";
    static constexpr std::string_view accessibilityTitle = "Accessibility access needed";
    static constexpr std::string_view accessibilityMessage =
        "To replace the system volume and brightness HUDs, VumoNotch has to intercept those keys \u2014 "
        "which needs Accessibility access.\n\nTurn on VumoNotch\u2019s access in your desktop\u2019s "
        "settings, "
        "then choose \u201cReplace System HUDs\u201d again.";
    static constexpr std::string_view accessibilityAnchor = "Privacy_Accessibility";
    static constexpr std::string_view welcome = "Welcome to VumoNotch\u2026";

    // The settings pages of each edition, in the menu's order.
    static std::span<const Pane> panes(bool sandboxed);
    // A new menu over `actions`, which must outlive it.
    static NotchMenu build(AppActions& actions);
};

} // namespace vumo::app
