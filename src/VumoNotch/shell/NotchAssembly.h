#pragma once

#include "VumoKit/support/Signal.h"
#include "VumoNotch/core/buddy/NotchBuddies.h"
#include "VumoNotch/core/surface/NotchDragArming.h"
#include "VumoNotch/core/surface/NotchWindowController.h"
#include "VumoNotch/desk/tray/TrayDragState.h"
#include "VumoNotch/shell/TrayViewServices.h"
#include "VumoNotch/window/X11MenuBarVisibility.h"
#include "VumoNotch/window/X11NotchPanelFactory.h"
#include "VumoPlatform/input/linux/X11GlobalClickMonitor.h"
#include "VumoPlatform/input/linux/XFixesDragPasteboardWatch.h"
#include "VumoPlatform/input/linux/XInputDragMonitor.h"
#include "VumoPlatform/pasteboard/linux/XdndContentReader.h"
#include "VumoPlatform/pasteboard/linux/XdsFileFetcher.h"
#include "VumoPlatform/screens/linux/QtScreenSource.h"

#include <QDBusConnection>

#include <functional>
#include <vector>

namespace vumo::app {

struct AppCore;
struct RudaAssembly;
class DesktopPermissions;

// The notch's windows on every screen and their controller, what arms them for file drags from other
// applications, the drags out of the Tray and the buddies below the notches. The first panels exist
// once it is made; the drag monitors start with startDrops().
struct NotchAssembly {
    NotchAssembly(AppCore& core, const QDBusConnection& systemBus, DesktopPermissions& permissions,
                  RudaAssembly& desk);
    NotchAssembly(const NotchAssembly&) = delete;
    NotchAssembly& operator=(const NotchAssembly&) = delete;

    // Starts the drag monitors and the Tray's move watch; `onFilesDropped` hears of the items every
    // drop, and every file action's results, added to the Tray.
    void startDrops(std::function<void(const std::vector<services::TrayItem>& added)> onFilesDropped);

    platform::QtScreenSource screens;
    X11NotchPanelFactory panelFactory;
    X11MenuBarVisibility menuBars;
    platform::X11GlobalClickMonitor clicks;
    // File drags from other applications: what arms the notches, the files promised to them and what
    // their sources hand over.
    platform::XdsFileFetcher promisedFiles;
    platform::XdndContentReader dragContent;
    platform::XInputDragMonitor dragMonitor;
    platform::XFixesDragPasteboardWatch dragWatch;
    // Drags out of the Tray: the Tray announces them, every notch refuses them meanwhile.
    TrayDragState trayDrag;
    // Dragging out of the Tray and previewing its files; they outlive the notch windows that use them.
    TrayViewServices trayViews;
    NotchWindowController notchController;
    // What arms the notches for file drags from other applications, and the buddies below the
    // notches, which stay out of an armed drag's way; both go before the notches they work on.
    NotchDragArming dragArming{notchController};
    NotchBuddies buddies;
    kit::Subscription trayDragWatch;

private:
    // The factory learns the drop road, the Desk's widgets and the Tray's views before the controller
    // builds the first panels with it.
    X11NotchPanelFactory& preparedFactory(AppCore& core, DesktopPermissions& permissions, RudaAssembly& desk);

    RudaAssembly& m_desk;
};

} // namespace vumo::app
