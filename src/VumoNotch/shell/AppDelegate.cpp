#include "VumoNotch/shell/AppDelegate.h"

#include "VumoNotch/shell/AppCore.h"
#include "VumoNotch/shell/MenusAssembly.h"
#include "VumoNotch/shell/NotchAssembly.h"
#include "VumoNotch/shell/PillAssembly.h"
#include "VumoNotch/shell/RecordsAssembly.h"
#include "VumoNotch/shell/RudaAssembly.h"
#include "VumoNotch/shell/SettingsFileAlert.h"
#include "VumoNotch/shell/SystemBusArrival.h"
#include "VumoNotch/shell/SystemMonitors.h"
#include "VumoNotch/shell/WindowsAssembly.h"
#include "VumoNotch/support/Logging.h"
#include "VumoPlatform/calendar/linux/EdsEventStore.h"
#include "VumoPlatform/instance/linux/SessionBusInstance.h"
#include "VumoPlatform/runtime/ProcessHeap.h"
#include "VumoServices/weather/WeatherProvider.h"
#include "VumoSync/mirror/CloudMirror.h"
#include "VumoSync/mirror/PushBeforeQuit.h"
#include "VumoSync/repository/RudaRepository.h"

#include <QDBusConnection>
#include <QPointer>

#include <chrono>

namespace vumo::app {

namespace {

// How long a quit may wait for the cloud database to take what was typed last.
constexpr std::chrono::milliseconds quitPushDeadline{1500};

} // namespace

// The assemblies in the order they come into being; they go in reverse, so each outlives those built
// over it: the records outlive the notch windows that read them, the system monitors the Desk's hub
// that is handed their calendar and audio.
struct AppDelegate::Parts {
    explicit Parts(const kit::DevelopmentSwitches& switches) : core(switches) {}

    AppCore core;
    SystemMonitors monitors{core};
    RudaAssembly desk{core, monitors.permissions};
    RecordsAssembly records{core, monitors.systemBus, desk.hub};
    NotchAssembly notch{core, monitors.systemBus, monitors.permissions, desk};
    PillAssembly pills{core, monitors, notch.notchController, desk.frontmost};
    MenusAssembly menus{core, monitors, desk, records, notch, pills};
    WindowsAssembly windows{core, monitors, desk, records, notch, pills, menus};
    // A system bus that was silent at launch is asked again; its services are attached when it
    // answers, through the event loop.
    std::unique_ptr<SystemBusArrival> lateSystemBus = SystemBusArrival::watchIfLeftOut(
        {monitors.session, monitors.powerSource, monitors.keyboardHardware, monitors.bluetoothStack,
         records.deviceName, monitors.lockNotifications, monitors.sleepAssertions, notch.screens,
         [this] { core.buddyDirector.wake(core.clock.now()); }},
        core.log);
};

void AppDelegate::prepareProcess() {
    platform::EdsEventStore::skipMailProviders();
    // A copied photograph, its decoded pixels and their scaled copies must not stay resident, nor what
    // each thread would keep in an arena of its own.
    platform::keepProcessHeapLean();
}

AppDelegate::AppDelegate(const kit::DevelopmentSwitches& switches) : m_switches(switches) {}

AppDelegate::~AppDelegate() = default;

std::optional<int> AppDelegate::claimInstance() {
    // A later launch's request arrives through the event loop, once this launch has made the notches.
    m_instance = std::make_unique<platform::SessionBusInstance>(QDBusConnection::sessionBus(), [this] {
        if (m) {
            m->menus.actions->showRuda();
        }
    });
    using Answer = platform::ApplicationInstance::Answer;
    // A few rounds: another launch may take the claim that a quitting instance gave up.
    for (int round = 0;; ++round) {
        // Without a session bus no launch can find another, so each one runs.
        if (m_instance->claim() != platform::ApplicationInstance::Claim::heldElsewhere) {
            return std::nullopt;
        }
        const Answer answer = m_instance->showRunningInstance();
        if (answer.kind == Answer::Kind::shown) {
            qCInfo(notchLog, "VumoNotch is already running; showing its Desk.");
            // What was asked for, VumoNotch running and in sight, is done: launchers and the desktop's
            // autostart see no failure.
            return 0;
        }
        if (answer.kind == Answer::Kind::silent || round == 2) {
            qCWarning(notchLog, "VumoNotch is already running but did not answer: %s",
                      qPrintable(answer.problem));
            return 1;
        }
        // The running one was quitting and is gone: this launch takes its place.
    }
}

void AppDelegate::applicationDidFinishLaunching() {
    m = std::make_unique<Parts>(m_switches);
    Parts& p = *m;
    p.pills.start();
    // Every notch's model, now and on screens attached later, hands its commands and effects to the
    // link, which made itself their host.
    p.notch.notchController.setModelConfiguration(
        [hub = QPointer<RudaHub>(&p.desk.hub)](NotchViewModel& model) {
            // Another device's edits and a device plugged in meanwhile show as a drawer opens.
            QObject::connect(&model, &NotchViewModel::drawerOpened, hub, &RudaHub::drawerOpened);
        });
    p.desk.hub.setApplicationServices(&p.monitors.calendar, &p.monitors.audio);
    p.desk.hub.weatherProvider().start();
    p.notch.startDrops(
        [&pills = p.pills](const std::vector<services::TrayItem>& added) { pills.showTrayAdded(added); });
    p.menus.startTick();
    p.records.start(*this);
    p.menus.reportGeometry();
    p.windows.start();
    showSettingsFileAlert(p.core.defaults);
}

void AppDelegate::applicationWillTerminate() {
    // First of all, so that a launch right after the quit finds no instance that cannot answer.
    m_instance.reset();
    if (!m) {
        return;
    }
    // A long file action would hold the quit up; it is given up, and leaves nothing behind.
    m->desk.hub.pipelineRunner().stop();
    // What a failed save left pending gets its last try.
    if (sync::RudaRepository* repository = m->records.storeTask.repository()) {
        repository->saveBeforeQuit();
    }
    // A line handed over as the application quits reaches the other computers now, not at the next
    // start; a quit with nothing unsent does not wait.
    if (sync::CloudMirror* mirror = m->records.sync.mirror()) {
        if (!sync::pushBeforeQuit(*mirror, quitPushDeadline)) {
            m->core.log.write(QStringLiteral("[sync] quitting with changes the cloud database has not yet "
                                             "received; they go up at the next start"));
        }
    }
    m->pills.bridge.stop();
    m->notch.dragArming.stopDragMonitors();
    // A history that is not kept leaves no copied images behind either.
    if (!m->core.settings.clipboardPersists()) {
        m->desk.hub.clipboardService().deleteImages();
    }
}

} // namespace vumo::app
