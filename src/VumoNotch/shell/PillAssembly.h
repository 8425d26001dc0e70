#pragma once

#include "VumoNotch/bridge/ActivityBridge.h"
#include "VumoNotch/shell/DesktopPillActions.h"
#include "VumoNotch/shell/NotchSurfaceLink.h"
#include "VumoNotch/shell/focus/FocusFilterBridge.h"
#include "VumoNotch/shell/focus/FocusFilterEndpoint.h"

#include <memory>
#include <vector>

namespace vumo::services {
struct TrayItem;
}

namespace vumo::app {

struct AppCore;
struct SystemMonitors;
class NotchWindowController;

// What the system reports, turned into pills on every notch: the link to the notches, the bridge over
// the system monitors and the Focus filter's endpoint. Every pill goes through the bridge.
struct PillAssembly {
    // `frontmost` hides the playing pill while its player is in front.
    PillAssembly(AppCore& core, SystemMonitors& monitors, NotchWindowController& controller,
                 platform::FrontmostApplication& frontmost);
    PillAssembly(const PillAssembly&) = delete;
    PillAssembly& operator=(const PillAssembly&) = delete;

    // Restores the Focus filter's choice, publishes its endpoint and starts the bridge.
    void start();
    // Files dropped on the notch, or a file action's results: a pill that opens the Tray.
    void showTrayAdded(const std::vector<services::TrayItem>& added);

    DesktopPillActions pillActions;
    NotchSurfaceLink surface;
    ActivityBridge bridge;
    // The Focus filter's last choice, and the bus object that brings new ones. Its link to the Focus
    // service owns nothing and goes before the service does.
    FocusFilterBridge focusFilter;
    std::shared_ptr<services::FocusService> focusFilterTarget;
    FocusFilterEndpoint focusFilterBus;

private:
    AppCore& m_core;
    SystemMonitors& m_monitors;
};

} // namespace vumo::app
