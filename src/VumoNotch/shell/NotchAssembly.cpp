/*
 * Sets up the notch windows in two stages. Construction prepares the panel factory and passes it
 * to the controller, then connects drag arming and the buddies to that controller. startDrops()
 * later attaches the drag sources and begins listening, once the caller has a receiver for dropped
 * files. Member order in the header carries much of this, since the factory's preparation uses
 * members that must already exist.
 */
#include "VumoNotch/shell/NotchAssembly.h"

#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/desk/RudaWidgetCatalog.h"
#include "VumoNotch/shell/AppCore.h"
#include "VumoNotch/shell/RudaAssembly.h"
#include "VumoNotch/shell/permissions/DesktopPermissions.h"
#include "VumoPlatform/files/TemporaryFolder.h"
#include "VumoPlatform/pasteboard/linux/XdndDropPasteboard.h"
#include "VumoServices/geometry/ScreenGeometryResolver.h"

#include <QDir>
#include <QGuiApplication>

namespace vumo::app {

// preparedFactory() runs while the controller's arguments are evaluated, so the panel factory, the
// drop readers and the Tray views must be declared before the controller. `dragArming` takes its
// controller from its initializer in the header and is ready before `buddies` receives it.
NotchAssembly::NotchAssembly(AppCore& core, const QDBusConnection& systemBus, DesktopPermissions& permissions,
                             RudaAssembly& desk)
    : screens(systemBus),
      panelFactory(core.clock, core.reduceMotion, core.artworkCache, core.switches.buddyDebug),
      trayViews(panelFactory.qmlEngine(), core.scheduler, trayDrag),
      notchController(
          NotchModelEnvironment{core.settings, core.clock, core.scheduler, core.haptics, core.metrics,
                                core.profile, &desk.hub.pipelineRunner()},
          NotchDropEnvironment{desk.hub.trayStore(), desk.hub.pipelineRunner(), desk.pasteboard,
                               core.dataFolder},
          screens, preparedFactory(core, permissions, desk), clicks,
          [] { return services::ScreenGeometryResolver::machineModel(); }, core.switches),
      buddies(notchController, dragArming, core.settings, panelFactory, menuBars), m_desk(desk) {
    dragArming.setDiagnosticsLog(&core.log);
    notchController.setDragArming(&dragArming);
    buddies.setDirector(&core.buddyDirector);
}

// Called before `m_desk` is bound, as that member is declared last; the desk therefore comes in as
// a parameter, and `m_desk` must not be used here.
X11NotchPanelFactory& NotchAssembly::preparedFactory(AppCore& core, DesktopPermissions& permissions,
                                                     RudaAssembly& desk) {
    // Promised files go to the user's private temporary folder, or to the general one when there
    // is none.
    panelFactory.setDropSupport(
        {&core.scheduler, platform::privateTemporaryFolder().value_or(QDir::tempPath()), &promisedFiles,
         &dragContent,
         [](const QStringList& types, const platform::DragContentReader::Content* content,
            std::uint32_t sourceWindow, std::uint32_t dropTime) -> std::unique_ptr<platform::Pasteboard> {
             // Null when Qt does not run on X11; the pasteboard is then made with a null
             // connection.
             auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
             return std::make_unique<platform::XdndDropPasteboard>(
                 types, content, x11 ? x11->connection() : nullptr, sourceWindow, dropTime);
         }});
    const RudaWidgetEnvironment widgetServices{core.clock, core.scheduler, core.artworkCache,
                                               desk.applicationCatalog, core.artworkTint,
                                               // The timer widget's wheels tick through the same haptics.
                                               core.haptics,
                                               // The weather widget's location settings page.
                                               permissions.settingsPages(),
                                               // The mirror widget's camera.
                                               permissions.mirrorCameras()};
    panelFactory.setRudaScreens({
        .actions = {core.notifications, core.clock, desk.hub},
        .widgetKinds = rudaWidgetKinds(widgetServices),
        .trayShelf = {&desk.hub, &trayViews.preview(), &desk.pasteboard, &core.fileManager,
                      &trayViews.dragSupport()},
        .mediaCard = mediaCardMaker(widgetServices),
    });
    return panelFactory;
}

// The order matters: the receiver is set and both drag sources are attached before monitoring
// starts, so the first drag already finds them in place.
void NotchAssembly::startDrops(
    std::function<void(const std::vector<services::TrayItem>& added)> onFilesDropped) {
    notchController.onFilesDropped = std::move(onFilesDropped);
    dragArming.setDragMonitor(&dragMonitor);
    dragArming.setDragPasteboardWatch(&dragWatch);
    dragArming.startDragMonitors();
    trayViews.takeMovesOff(m_desk.hub.trayStore());
    // While a drag comes out of the Tray, arming is told so. The subscription is declared after
    // `dragArming` and so is destroyed before the object its callback uses.
    trayDragWatch = trayDrag.observe([this](bool sourcing) { dragArming.setSourcingDrag(sourcing); });
}

} // namespace vumo::app
