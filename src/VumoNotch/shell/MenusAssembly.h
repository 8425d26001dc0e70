#pragma once

#include "VumoNotch/shell/AppActions.h"
#include "VumoNotch/shell/AppTick.h"
#include "VumoNotch/shell/ApplicationKeys.h"
#include "VumoNotch/shell/StatusItem.h"
#include "VumoNotch/shell/diagnostics/DiagnosticsBuilder.h"
#include "VumoNotch/shell/diagnostics/DiagnosticsExport.h"
#include "VumoNotch/shell/diagnostics/DiagnosticsExportDesktop.h"
#include "VumoNotch/shell/updates/DesktopUpdatePresenter.h"
#include "VumoPlatform/downloads/linux/QtDownloader.h"
#include "VumoServices/updates/UpdateService.h"

#include <memory>

namespace vumo::app {

struct AppCore;
struct NotchAssembly;
struct PillAssembly;
struct RecordsAssembly;
struct RudaAssembly;
struct SystemMonitors;

// What every assembly above is reached through from the outside: updates from the feed, the
// application's actions behind the notch's context menu and the status item, the keys every window of
// ours answers, the quarter-second tick with its duties, and the diagnostics report with its export.
struct MenusAssembly {
    MenusAssembly(AppCore& core, SystemMonitors& monitors, RudaAssembly& desk, RecordsAssembly& records,
                  NotchAssembly& notch, PillAssembly& pills);
    MenusAssembly(const MenusAssembly&) = delete;
    MenusAssembly& operator=(const MenusAssembly&) = delete;

    // Starts the tick.
    void startTick();
    // Writes the notches' geometry report to standard output.
    void reportGeometry() const;

    // Updates from the feed: the service holds an updater in the direct edition only.
    platform::QtDownloader updateDownloads;
    DesktopUpdatePresenter updatePresenter;
    services::UpdateService updates;
    // Shared so that the menu provider, which the controller keeps, can hold it weakly.
    std::shared_ptr<AppActions> actions;
    // The keys every window of ours answers, and the status item; the item's menu acts through
    // `actions`.
    ApplicationKeys keys;
    StatusItem statusItem;
    AppTick tick;
    // The diagnostics report and its export, over everything above.
    DiagnosticsBuilder diagnostics;
    QtExportDialogs exportDialogs;
    SaveFileWriter exportWriter;
    DiagnosticsExport diagnosticsExport;

private:
    // What the menus reach beyond the notch and the bridge: permissions, the diagnostics export and
    // updates. Set before the status item exists, whose menu may be built as soon as a panel hosts it.
    void connectMenuHooks();
    void addTickDuties();

    AppCore& m_core;
    SystemMonitors& m_monitors;
    RudaAssembly& m_desk;
    RecordsAssembly& m_records;
    NotchAssembly& m_notch;
    PillAssembly& m_pills;
};

} // namespace vumo::app
