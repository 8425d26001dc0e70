#pragma once

#include "VumoNotch/core/surface/NotchMenu.h"

#include <functional>

namespace vumo::services {
class IdleService;
}

namespace vumo::app {

class ActivityBridge;
class NotchWindowController;

// The commands the application's menus offer, and the notch's context menu built from them. Every
// command acts on the notch under the pointer (else the first one) and the bridge. Main thread only.
class AppActions {
public:
    // `quit` ends the application's event loop; the shutdown runs after it. Everything given must
    // outlive the actions.
    AppActions(NotchWindowController& controller, ActivityBridge& bridge, const services::IdleService& idle,
               std::function<void()> quit);

    // Closes the Desk when it is open; otherwise clicks the notch, which opens it from the closed
    // state. Nothing without a notch.
    void toggleRuda();
    // Keep-awake on for the chosen duration, or off when it is on.
    void toggleKeepAwake();
    void quit();

    // A new menu reflecting the state of the moment.
    NotchMenu notchContextMenu();

private:
    NotchWindowController& m_controller;
    ActivityBridge& m_bridge;
    const services::IdleService& m_idle;
    std::function<void()> m_quit;
};

} // namespace vumo::app
