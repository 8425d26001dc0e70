#pragma once

#include "VumoPlatform/shortcuts/ShortcutLibrary.h"
#include "VumoSync/repository/Snapshots.h"

namespace vumo::app {

class RudaActions;

// What the Shortcuts widget does: runs a chosen shortcut, or leads to the settings that choose them.
class ShortcutActions {
public:
    // The Desk's actions of the same notch; they must outlive these.
    explicit ShortcutActions(RudaActions& desk) : m_desk(desk) {}

    // Runs the shortcut under its own name, with its text input; `ended` hears how the run ended.
    void runShortcut(const sync::ShortcutSnapshot& shortcut, platform::ShortcutLibrary::RunEnded ended);
    // The settings window, on its Shortcuts page.
    void configureShortcuts();

private:
    RudaActions& m_desk;
};

} // namespace vumo::app
