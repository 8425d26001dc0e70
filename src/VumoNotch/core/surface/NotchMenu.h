#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vumo::app {

// One entry of a menu the notch pops up, independent of any toolkit: the window layer turns it into
// a real menu item and calls `action` when the user chooses it.
struct NotchMenuEntry {
    std::string title;
    std::function<void()> action; // none: the entry does nothing
    bool separator = false;
    bool enabled = true;
    bool checked = false;
    std::string shortcut; // a key sequence in portable text, such as "Ctrl+Q"; empty for none
    // A menu kept for the process's lifetime reads its check marks again each time it is about to
    // show; a fresh menu reads `checked`.
    bool checkable = false; // has a check mark, also while unchecked
    std::function<bool()> readChecked;
    std::vector<NotchMenuEntry> submenu; // not empty: the entry opens this menu

    static NotchMenuEntry item(std::string title, std::function<void()> action) {
        NotchMenuEntry entry;
        entry.title = std::move(title);
        entry.action = std::move(action);
        return entry;
    }
    static NotchMenuEntry makeSubmenu(std::string title, std::vector<NotchMenuEntry> entries) {
        NotchMenuEntry entry;
        entry.title = std::move(title);
        entry.submenu = std::move(entries);
        return entry;
    }
    static NotchMenuEntry makeSeparator() {
        NotchMenuEntry entry;
        entry.separator = true;
        return entry;
    }
};

using NotchMenu = std::vector<NotchMenuEntry>;

// Builds a fresh menu each time it is asked; none when there is nothing to offer.
using NotchMenuProvider = std::function<std::optional<NotchMenu>()>;

} // namespace vumo::app
