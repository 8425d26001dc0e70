/*
 * Builds the outermost layer over the assemblies passed in and wires it to them with closures. The
 * constructor creates the updater, the actions, the keys, the status item, the tick and the
 * diagnostics, then fills the action hooks, gives the notch controller its menu and registers the
 * tick duties. Both menus act through the one shared actions object, whose hooks lead on to
 * permissions, the export and the updates. Duties do their work only once startTick() has handed
 * the tick its scheduler, so that call comes last.
 */
#include "VumoNotch/shell/MenusAssembly.h"

#include "VumoNotch/desk/clipboard/ClipboardPoll.h"
#include "VumoNotch/shell/AppCore.h"
#include "VumoNotch/shell/BuddyTick.h"
#include "VumoNotch/shell/NotchAssembly.h"
#include "VumoNotch/shell/PillAssembly.h"
#include "VumoNotch/shell/RecordsAssembly.h"
#include "VumoNotch/shell/RudaAssembly.h"
#include "VumoNotch/shell/StatusMenu.h"
#include "VumoNotch/shell/SystemMonitors.h"
#include "VumoNotch/shell/diagnostics/DiagnosticsRows.h"
#include "VumoNotch/shell/diagnostics/GeometryReport.h"
#include "VumoPlatform/files/TemporaryFolder.h"
#include "VumoServices/geometry/ScreenGeometryResolver.h"

#include <QCoreApplication>

#include <cstdio>

namespace vumo::app {

// Most closures here hold `this` or a reference to another assembly, so those assemblies must
// outlive this one and it must keep its address. The diagnostics sources that are lambdas are
// asked when called: the repository, for example, is the one the store task has at that moment,
// and may be null.
MenusAssembly::MenusAssembly(AppCore& core, SystemMonitors& monitors, RudaAssembly& desk,
                             RecordsAssembly& records, NotchAssembly& notch, PillAssembly& pills)
    // Downloaded packages stay in a folder only this user can read until the desktop's installer has
    // them.
    : updates(core.profile,
              services::Updater::Environment{
                  core.settings, core.defaults, updateDownloads, core.scheduler, core.clock, updatePresenter,
                  updatePresenter, QStringLiteral(VUMO_VERSION),
                  platform::privateTemporaryFolder().value_or(core.dataFolder) + QStringLiteral("/Updates")}),
      actions(std::make_shared<AppActions>(
          notch.notchController, pills.bridge, monitors.idle, [] { QCoreApplication::quit(); },
          AppActions::MenuContext{core.settings, monitors.eventTap, core.profile})),
      keys([] { QCoreApplication::quit(); }, [this] { actions->openSettings(); }),
      statusItem([this] { return StatusMenu::build(*actions); }), tick(core.coordinator, pills.surface),
      diagnostics(DiagnosticsBuilder::Sources{
          notch.notchController, desk.hub, pills.bridge, monitors.brightness, monitors.eventTap,
          monitors.idle, monitors.media.get(), records.sync, core.settings, core.log, core.clock,
          core.profile,
          [&records]() -> const sync::RudaRepository* { return records.storeTask.repository(); },
          [] { return services::ScreenGeometryResolver::machineModel(); },
          [] { return operatingSystemName(); }}),
      diagnosticsExport([this] { return diagnostics.build(); }, exportDialogs, exportWriter,
                        core.fileManager),
      m_core(core), m_monitors(monitors), m_desk(desk), m_records(records), m_notch(notch), m_pills(pills) {
    connectMenuHooks();
    // The controller belongs to another assembly and may still hold this provider after the
    // actions are gone. The weak pointer then fails to lock and the answer is no menu; a strong
    // one would keep the actions alive from there.
    notch.notchController.setContextMenuProvider(
        [weak = std::weak_ptr<AppActions>(actions)]() -> std::optional<NotchMenu> {
            if (const auto strong = weak.lock()) {
                return strong->notchContextMenu();
            }
            return std::nullopt;
        });
    actions->setBuddyDirector(&core.buddyDirector, &core.clock);
    addTickDuties();

    DesktopPermissions& permissions = monitors.permissions;
    diagnostics.permissionRows = [&permissions] { return permissions.states().stateRows(); };
    // The save dialog is a window of ours: the application is regular while it is up.
    diagnosticsExport.onBegin = [&permissions] { permissions.activation().retain(); };
    // Gives back what onBegin retained, so the two must stay paired.
    diagnosticsExport.onEnd = [&permissions] { permissions.activation().release(); };
}

void MenusAssembly::connectMenuHooks() {
    // A lambda that captures this local reference by reference refers to the permissions object
    // itself, so the hooks stay valid after the function returns, for as long as the monitors
    // live.
    DesktopPermissions& permissions = m_monitors.permissions;
    auto& hooks = actions->hooks;
    hooks.requestBluetooth = [&permissions, bridge = &m_pills.bridge] {
        permissions.prompt().withActivation([bridge] { bridge->requestBluetoothPermission(); });
    };
    // The answer is dropped here; the caller learns nothing from this hook about whether access
    // was given.
    hooks.requestInputMonitoring = [&permissions] {
        permissions.states().request(Permission::inputMonitoring, [](bool) {});
    };
    hooks.openSettingsPage = [&permissions](const std::string& anchor) {
        permissions.settingsPages().open(QString::fromStdString(anchor));
    };
    hooks.canOpenSettingsPage = [&permissions](const std::string& anchor) {
        return permissions.settingsPages().canOpen(QString::fromStdString(anchor));
    };
    // An empty anchor means there is no settings page to offer and becomes nullopt; a filled one
    // is passed on as text.
    hooks.explain = [&permissions](const std::string& title, const std::string& message,
                                   const std::string& anchor) {
        return permissions.prompt().explain(QString::fromStdString(title), QString::fromStdString(message),
                                            anchor.empty() ? std::nullopt
                                                           : std::optional(QString::fromStdString(anchor)));
    };
    hooks.exportDiagnostics = [this] { diagnosticsExport.exportDiagnostics(); };
    hooks.updatesAvailable = [this] { return updates.isAvailable(); };
    hooks.canCheckForUpdates = [this] { return updates.canCheckForUpdates(); };
    hooks.checkForUpdates = [this] { updates.checkForUpdates(); };
}

void MenusAssembly::addTickDuties() {
    tick.addDuty(AppTick::Slot::drag, [arming = &m_notch.dragArming] { arming->pollDragPasteboard(); });
    tick.addDuty(AppTick::Slot::calendar, [bridge = &m_pills.bridge] { bridge->checkUpcomingEvent(); });
    // The settings are read on each run, so a changed limit or switch counts from the next poll
    // without registering the duty again.
    tick.addDuty(AppTick::Slot::clipboard, [hub = &m_desk.hub, settings = &m_core.settings] {
        pollClipboard(hub->clipboardService(), settings->clipboardEnabled(),
                      int(settings->clipboardMaxItems()), settings->clipboardPersists());
    });
    // The director is stepped first and the buddies refreshed after it, so the refresh works from
    // this tick's state and not the previous one.
    tick.addDuty(AppTick::Slot::buddy, [this] {
        tickBuddy(m_core.buddyDirector,
                  {[this] { return m_notch.buddies.everyNotchRests(); },
                   [this] { return m_monitors.idle.isScreenLocked(); }, &m_monitors.inputIdle,
                   m_core.settings, [this] { return m_pills.bridge.buddyMood(); }, m_core.clock});
        m_notch.buddies.refresh();
    });
}

void MenusAssembly::startTick() {
    tick.start(m_core.scheduler);
}

void MenusAssembly::reportGeometry() const {
    // fputs adds no line end, hence the appended one. The joined string is a temporary that lives
    // until the call returns, which keeps its c_str() valid.
    std::fputs((geometryReport(m_notch.notchController) + "\n").c_str(), stdout);
}

} // namespace vumo::app
