// Longer than 500 lines: the composition root declares every long-lived object of the application,
// in construction order, in one place.
#include "VumoNotch/shell/AppDelegate.h"

#include "VumoDBus/SignalConnection.h"
#include "VumoKit/activity/ActivityCoordinator.h"
#include "VumoKit/settings/SettingsStore.h"
#include "VumoKit/support/ClockSource.h"
#include "VumoKit/support/NotificationCenter.h"
#include "VumoKit/support/Uuid.h"
#include "VumoNotch/bridge/ActivityBridge.h"
#include "VumoNotch/bridge/TrayPill.h"
#include "VumoNotch/core/artwork/ArtworkCache.h"
#include "VumoNotch/core/artwork/ArtworkTint.h"
#include "VumoNotch/core/buddy/LiveBuddyDirector.h"
#include "VumoNotch/core/buddy/NotchBuddies.h"
#include "VumoNotch/core/surface/NotchDragArming.h"
#include "VumoNotch/core/surface/NotchWindowController.h"
#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/desk/RudaHub.h"
#include "VumoNotch/desk/RudaWidgetCatalog.h"
#include "VumoNotch/desk/clipboard/ClipboardPoll.h"
#include "VumoNotch/desk/tray/TrayDragState.h"
#include "VumoNotch/settings/SettingsWindow.h"
#include "VumoNotch/shell/AppActions.h"
#include "VumoNotch/shell/AppSettingsContext.h"
#include "VumoNotch/shell/AppTick.h"
#include "VumoNotch/shell/ApplicationKeys.h"
#include "VumoNotch/shell/BuddyTick.h"
#include "VumoNotch/shell/CloudSyncBackend.h"
#include "VumoNotch/shell/DesktopRudaLinks.h"
#include "VumoNotch/shell/DevelopmentSwitchHost.h"
#include "VumoNotch/shell/LaunchAtLogin.h"
#include "VumoNotch/shell/NotchSurfaceLink.h"
#include "VumoNotch/shell/PillActions.h"
#include "VumoNotch/shell/SampleActivities.h"
#include "VumoNotch/shell/SettingsFileAlert.h"
#include "VumoNotch/shell/StatusItem.h"
#include "VumoNotch/shell/StatusMenu.h"
#include "VumoNotch/shell/StoreTask.h"
#include "VumoNotch/shell/SystemBusArrival.h"
#include "VumoNotch/shell/TrayViewServices.h"
#include "VumoNotch/shell/diagnostics/DiagnosticsBuilder.h"
#include "VumoNotch/shell/diagnostics/DiagnosticsExport.h"
#include "VumoNotch/shell/diagnostics/DiagnosticsExportDesktop.h"
#include "VumoNotch/shell/diagnostics/DiagnosticsRows.h"
#include "VumoNotch/shell/focus/FocusFilterBridge.h"
#include "VumoNotch/shell/focus/FocusFilterEndpoint.h"
#include "VumoNotch/shell/onboarding/OnboardingFlow.h"
#include "VumoNotch/shell/onboarding/QuickOnboardingWindow.h"
#include "VumoNotch/shell/permissions/DesktopPermissions.h"
#include "VumoNotch/shell/updates/DesktopUpdatePresenter.h"
#include "VumoNotch/support/Logging.h"
#include "VumoNotch/views/TextFieldPaste.h"
#include "VumoNotch/window/X11MenuBarVisibility.h"
#include "VumoNotch/window/X11NotchPanelFactory.h"
#include "VumoNotch/window/X11WindowTraits.h"
#include "VumoPlatform/accessibility/linux/LinuxAccessibilityApi.h"
#include "VumoPlatform/audio/linux/PulseAudioHardware.h"
#include "VumoPlatform/autostart/linux/PortalBackground.h"
#include "VumoPlatform/autostart/linux/XdgAutostartEntry.h"
#include "VumoPlatform/bluetooth/linux/BlueZBluetoothStack.h"
#include "VumoPlatform/calendar/linux/EdsEventStore.h"
#include "VumoPlatform/codecs/linux/ModuleBackends.h"
#include "VumoPlatform/dbus/LogindSession.h"
#include "VumoPlatform/defaults/linux/JsonPreferencesDomain.h"
#include "VumoPlatform/device/KeptMachineIdentity.h"
#include "VumoPlatform/device/linux/HostnameDeviceName.h"
#include "VumoPlatform/diagnostics/DiagnosticsLog.h"
#include "VumoPlatform/display/linux/SysfsBacklight.h"
#include "VumoPlatform/documents/linux/LibreOfficeConverter.h"
#include "VumoPlatform/documents/linux/LocalePaperSource.h"
#include "VumoPlatform/downloads/linux/QtDownloader.h"
#include "VumoPlatform/eventtap/linux/X11EventTapSystem.h"
#include "VumoPlatform/files/ApplicationSupport.h"
#include "VumoPlatform/files/TemporaryFolder.h"
#include "VumoPlatform/focus/linux/LinuxDoNotDisturbSource.h"
#include "VumoPlatform/haptics/linux/NoHapticFeedback.h"
#include "VumoPlatform/idle/linux/LinuxDisplaySleepAssertions.h"
#include "VumoPlatform/idle/linux/LinuxScreenLockNotifications.h"
#include "VumoPlatform/idle/linux/LogindWakeWatch.h"
#include "VumoPlatform/idle/linux/XScreenSaverInputIdleTime.h"
#include "VumoPlatform/input/linux/X11GlobalClickMonitor.h"
#include "VumoPlatform/input/linux/XFixesDragPasteboardWatch.h"
#include "VumoPlatform/input/linux/XInputDragMonitor.h"
#include "VumoPlatform/instance/linux/SessionBusInstance.h"
#include "VumoPlatform/keyboard/linux/LinuxKeyboardBacklight.h"
#include "VumoPlatform/location/linux/NominatimGeocoder.h"
#include "VumoPlatform/location/linux/QtLocationManager.h"
#include "VumoPlatform/motion/linux/DesktopReduceMotion.h"
#include "VumoPlatform/pasteboard/linux/QtClipboardWriter.h"
#include "VumoPlatform/pasteboard/linux/QtGeneralPasteboard.h"
#include "VumoPlatform/pasteboard/linux/XdndDropPasteboard.h"
#include "VumoPlatform/pasteboard/linux/XdsFileFetcher.h"
#include "VumoPlatform/power/linux/LinuxPowerSource.h"
#include "VumoPlatform/runtime/LargeBlocks.h"
#include "VumoPlatform/runtime/MainThread.h"
#include "VumoPlatform/runtime/MonotonicClock.h"
#include "VumoPlatform/runtime/QtScheduler.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"
#include "VumoPlatform/screencapture/linux/LinuxScreenCapture.h"
#include "VumoPlatform/screens/linux/QtScreenSource.h"
#include "VumoPlatform/secrets/linux/LibsecretSecretStore.h"
#include "VumoPlatform/shortcuts/linux/ShortcutsFolder.h"
#include "VumoPlatform/sound/linux/CanberraSystemSounds.h"
#include "VumoPlatform/support/QtText.h"
#include "VumoPlatform/weather/linux/OpenMeteoWeatherService.h"
#include "VumoPlatform/workspace/linux/FileManagerRevealer.h"
#include "VumoPlatform/workspace/linux/LinuxApplicationCatalog.h"
#include "VumoPlatform/workspace/linux/X11FrontmostApplication.h"
#include "VumoServices/audio/AudioService.h"
#include "VumoServices/battery/BatteryService.h"
#include "VumoServices/bluetooth/BluetoothService.h"
#include "VumoServices/brightness/BrightnessService.h"
#include "VumoServices/calendar/CalendarService.h"
#include "VumoServices/eventtap/EventTapService.h"
#include "VumoServices/focus/FocusService.h"
#include "VumoServices/geometry/ScreenGeometryResolver.h"
#include "VumoServices/idle/IdleService.h"
#include "VumoServices/keyboard/KeyboardBacklightService.h"
#include "VumoServices/mirrored/MirroredActivityService.h"
#include "VumoServices/nowplaying/MediaRemoteSource.h"
#include "VumoServices/pipelines/SystemDocumentWorker.h"
#include "VumoServices/profile/BuildProfile.h"
#include "VumoServices/tray/TrayStore.h"
#include "VumoServices/updates/UpdateService.h"
#include "VumoServices/weather/WeatherProvider.h"
#include "VumoSync/coordinator/SyncCoordinator.h"
#include "VumoSync/repository/RudaRepository.h"
#include "VumoUI/activity/ActivityMetrics.h"
#include "VumoUI/text/FontTextMeasurer.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QSysInfo>
#include <QUrl>

#include <cstdio>

namespace vumo::app {

namespace {

// A pill's click reaches the desktop's URL handler or the mirrored menu-bar item.
class DesktopPillActions final : public PillActions {
public:
    explicit DesktopPillActions(services::MirroredActivityService& mirrored) : m_mirrored(mirrored) {}

    void openURL(const kit::Url& url) override {
        QDesktopServices::openUrl(QUrl(platform::toQString(url.address())));
    }
    void pressMenuExtra(const std::string& identifier) override { m_mirrored.press(identifier); }

private:
    services::MirroredActivityService& m_mirrored;
};

// The desktop's location service through GeoClue, which asks the user once and remembers the answer
// itself; the settings keep the last answer it gave us, so the next launch knows it before asking.
std::unique_ptr<platform::QtLocationManager> makeLocationManager(kit::SettingsStore& settings) {
    const kit::LocationAuthorization stored = settings.locationAuthorization();
    return std::make_unique<platform::QtLocationManager>(platform::QtLocationManager::Options{
        .sourceName = QStringLiteral("geoclue2"),
        .parameters = {{QStringLiteral("desktopId"), QStringLiteral("vumonotch")}},
        .storedAnswer =
            stored == kit::LocationAuthorization::notDetermined ? std::nullopt : std::optional(stored),
        .remember =
            [&settings](kit::LocationAuthorization answer) { settings.setLocationAuthorization(answer); },
    });
}

} // namespace

// Declared in the order they come into being; members go in reverse, so every object outlives those
// built over it.
struct AppDelegate::Parts {
    explicit Parts(const kit::DevelopmentSwitches& switches) : switches(switches) {}

    // Every window of ours but the notch's: the dark decoration.
    void prepareOwnWindow(QWindow& window) const { X11WindowTraits::preferDarkDecoration(window); }
    // The records, the calendar and the audio service go before the Desk's hub: it lets go of them
    // first.
    ~Parts() {
        if (hub) {
            hub->setRepository(nullptr);
            hub->setApplicationServices(nullptr, nullptr);
        }
    }

    kit::DevelopmentSwitches switches;
    kit::SystemClock clock;
    platform::QtScheduler scheduler;

    platform::JsonPreferencesDomain defaults{platform::JsonPreferencesDomain::standardFilePath()};
    platform::DiagnosticsLog log{[this] {
        if (switches.trace) {
            return true;
        }
        const auto flag = defaults.value("diagnosticsOptIn");
        const bool* on = flag ? flag->get<bool>() : nullptr;
        return on != nullptr && *on;
    }};
    std::unique_ptr<kit::SettingsStore> settings;
    std::unique_ptr<kit::ActivityCoordinator> coordinator;

    // The surface.
    services::BuildProfile profile = services::BuildProfile::detect();
    platform::DesktopReduceMotion reduceMotion;
    ui::FontTextMeasurer measurer;
    ui::ActivityMetrics metrics{measurer};
    platform::NoHapticFeedback haptics;
    platform::ThreadSerialQueue artworkQueue{"app.tolvane.notch.artwork"};
    ArtworkCache artworkCache{artworkQueue};
    ArtworkTint artworkTint;
    std::unique_ptr<platform::QtScreenSource> screens;
    std::unique_ptr<X11NotchPanelFactory> panelFactory;
    X11MenuBarVisibility menuBars;
    std::unique_ptr<platform::X11GlobalClickMonitor> clicks;
    // File drags from other applications: what arms the notches, and the files promised to them.
    platform::XdsFileFetcher promisedFiles;
    std::unique_ptr<platform::XInputDragMonitor> dragMonitor;
    std::unique_ptr<platform::XFixesDragPasteboardWatch> dragWatch;
    // Behind the Desk's services. The Shortcuts folder stops the runs still going
    // when it goes, at quit.
    std::unique_ptr<platform::ShortcutsFolder> shortcutsFolder;
    platform::LinuxApplicationCatalog applicationCatalog;
    std::unique_ptr<platform::QtGeneralPasteboard> pasteboard;
    std::unique_ptr<TextFieldPaste> textFieldPaste;
    std::unique_ptr<platform::X11FrontmostApplication> frontmost;
    platform::ThreadSerialQueue clipboardImages{"app.tolvane.notch.clipboard"};
    std::unique_ptr<platform::QtLocationManager> locationManager;
    std::unique_ptr<platform::NominatimGeocoder> placeNames;
    std::unique_ptr<platform::OpenMeteoWeatherService> weatherService;
    platform::ThreadSerialQueue trayFiles{services::TrayStore::queueLabel};
    platform::ModuleImageCodec images;
    platform::ModuleArchiver archives;
    platform::QtClipboardWriter clipboardWriter;
    platform::LibreOfficeConverter office{platform::applicationSupportFolder(QStringLiteral("Vumo")) +
                                          QStringLiteral("/Office")};
    platform::ModulePdfTextReader pdfText;
    services::SystemDocumentWorker documents{office, pdfText};
    platform::LocalePaperSource paper;
    // The synced records and the Desk post here. The centre hands every notice to the main thread's
    // queue.
    kit::NotificationCenter notifications{[](std::function<void()> notice) {
        platform::postTo(QCoreApplication::instance(), std::move(notice));
    }};
    // Drags out of the Tray: the Tray announces them, every notch refuses them meanwhile.
    TrayDragState trayDrag;
    kit::Subscription trayDragWatch;
    // Shows files in the desktop's file manager, for the Tray and the diagnostics export.
    platform::FileManagerRevealer fileManager;
    // Dragging out of the Tray and previewing its files; they outlive the notch windows that use them.
    std::unique_ptr<TrayViewServices> trayViews;
    // Links, settings and log lines of the Desk; it outlives the calendar service, which answers to it.
    std::unique_ptr<DesktopRudaLinks> rudaDesktop;
    // The Desk's services, shared by every notch: they outlive the notch windows.
    std::unique_ptr<RudaHub> hub;
    std::unique_ptr<NotchWindowController> notchController;
    // What arms the notches for file drags from other applications, and the buddies below the
    // notches, which stay out of an armed drag's way; both go before the notches they work on.
    std::unique_ptr<NotchDragArming> dragArming;
    std::unique_ptr<NotchBuddies> buddies;

    // The system monitors over their Linux backends.
    QDBusConnection systemBus = QDBusConnection::systemBus();
    platform::LogindSession session{systemBus};
    platform::PulseAudioHardware audioHardware;
    services::AudioService audio{audioHardware};
    platform::LinuxPowerSource powerSource{systemBus, scheduler};
    services::BatteryService battery{powerSource};
    platform::SysfsBacklight backlight{session};
    platform::ThreadSerialQueue brightnessQueue{services::BrightnessService::queueLabel};
    services::BrightnessService brightness{backlight, brightnessQueue, scheduler};
    platform::LinuxKeyboardBacklight keyboardHardware{systemBus, session};
    platform::ThreadSerialQueue keyboardQueue{services::KeyboardBacklightService::queueLabel};
    services::KeyboardBacklightService keyboardBacklight{keyboardHardware, keyboardQueue, scheduler};
    platform::X11EventTapSystem tapSystem;
    platform::MonotonicClock monotonic;
    services::EventTapService eventTap{tapSystem, scheduler, monotonic};
    platform::LinuxDoNotDisturbSource doNotDisturb{scheduler};
    services::FocusService focus{doNotDisturb, services::FocusService::defaultFocusFolder()};
    platform::BlueZBluetoothStack bluetoothStack{systemBus};
    services::BluetoothService bluetooth{bluetoothStack, scheduler};
    platform::EdsEventStore eventStore;
    services::CalendarService calendar{eventStore, clock, scheduler};
    platform::LinuxDisplaySleepAssertions sleepAssertions;
    platform::LinuxScreenLockNotifications lockNotifications{session, scheduler};
    services::IdleService idle{sleepAssertions, lockNotifications, scheduler, clock};
    platform::ThreadSerialQueue mediaQueue{"app.tolvane.notch.media"};
    std::unique_ptr<services::MediaRemoteSource> media;
    platform::CanberraSystemSounds sounds;
    // Created for the pills' menu-bar presses and frames; neither edition can mirror, so it never starts.
    platform::LinuxAccessibilityApi accessibility{[this] { return eventTap.hasAccessibility(); }};
    platform::LinuxScreenCapture screenCapture;
    std::unique_ptr<services::MirroredActivityService> mirrored;
    std::unique_ptr<DesktopPillActions> pillActions;

    std::unique_ptr<NotchSurfaceLink> surface;

    std::unique_ptr<ActivityBridge> bridge;
    // Shared so that the menu provider, which the controller keeps, can hold it weakly.
    std::shared_ptr<AppActions> actions;
    std::unique_ptr<AppTick> tick;

    // The synced records.
    platform::LibsecretSecretStore secrets;
    std::unique_ptr<platform::HostnameDeviceName> deviceName;
    std::unique_ptr<CloudSyncBackend> syncBackend;
    std::unique_ptr<sync::SyncCoordinator> sync;
    std::unique_ptr<StoreTask> storeTask;
    kit::Subscription cloudAddressWatch;

    // The diagnostics report and its export, over everything above.
    std::unique_ptr<DiagnosticsBuilder> diagnostics;
    QtExportDialogs exportDialogs;
    SaveFileWriter exportWriter;
    std::unique_ptr<DiagnosticsExport> diagnosticsExport;
    // The privacy permissions, their prompts and settings pages; the application's activation.
    std::unique_ptr<DesktopPermissions> permissions;
    // Updates from the feed: the service holds an updater in the direct edition only.
    std::unique_ptr<platform::QtDownloader> updateDownloads;
    std::unique_ptr<DesktopUpdatePresenter> updatePresenter;
    std::unique_ptr<services::UpdateService> updates;
    // The keys every window of ours answers, and the status item; the item's menu acts through `actions`.
    std::unique_ptr<ApplicationKeys> keys;
    std::unique_ptr<StatusItem> statusItem;
    // The Focus filter's last choice, and the bus object that brings new ones. Its link to the Focus
    // service owns nothing and goes before the service does.
    FocusFilterBridge focusFilter{defaults};
    std::shared_ptr<services::FocusService> focusFilterTarget{&focus, [](services::FocusService*) {}};
    std::unique_ptr<FocusFilterEndpoint> focusFilterBus;
    // The developer's switches, applied last.
    std::unique_ptr<DevelopmentSwitchHost> development;
    // The settings window, made at launch without its scene, and the notice that opens it from the
    // Desk.
    std::unique_ptr<AppSettingsContext> settingsContext;
    std::shared_ptr<SettingsWindow> settingsWindow;
    kit::Subscription openSettingsWatch;
    // Onboarding, and the notice that shows it from elsewhere in the application.
    std::shared_ptr<OnboardingFlow> onboarding;
    kit::Subscription showWelcomeWatch;
    // The buddy's live state: the tick, the notch's context menu and the machine's wake drive it.
    std::unique_ptr<platform::XScreenSaverInputIdleTime> inputIdle;
    std::unique_ptr<LiveBuddyDirector> buddyDirector;
    std::unique_ptr<dbus::SignalConnection> wakeWatch;
    // A system bus left out at launch for its silence, and the services it is handed once it answers.
    std::unique_ptr<SystemBusArrival> lateSystemBus;
    // General and About panes: opening at login, through the desktop's autostart folder or, in the
    // sandbox, the desktop portal.
    std::unique_ptr<platform::LoginItem> loginItem;
    std::unique_ptr<LaunchAtLogin> launchAtLogin;
};

void AppDelegate::prepareProcess() {
    platform::EdsEventStore::skipMailProviders();
    // A copied photograph, its decoded pixels and their scaled copies must not stay resident.
    platform::returnLargeBlocksWhenFreed();
}

AppDelegate::AppDelegate(const kit::DevelopmentSwitches& switches) : m_switches(switches) {}

// The director goes before the notches that read it: they let go of it first.
AppDelegate::~AppDelegate() {
    if (m && m->buddyDirector) {
        m->actions->setBuddyDirector(nullptr, nullptr);
        m->buddies->setDirector(nullptr);
        m->hub->setBuddyDirector(nullptr);
    }
}

std::optional<int> AppDelegate::claimInstance() {
    // A later launch's request arrives through the event loop, once this launch has made the notches.
    m_instance = std::make_unique<platform::SessionBusInstance>(QDBusConnection::sessionBus(), [this] {
        if (m && m->actions) {
            m->actions->showRuda();
        }
    });
    // Without a session bus no launch can find another, so each one runs.
    if (m_instance->claim() != platform::ApplicationInstance::Claim::heldElsewhere) {
        return std::nullopt;
    }
    if (const QString problem = m_instance->showRunningInstance(); !problem.isEmpty()) {
        qCWarning(notchLog, "VumoNotch is already running but did not answer: %s", qPrintable(problem));
        return 1;
    }
    qCInfo(notchLog, "VumoNotch is already running; showing its Desk.");
    // What was asked for, VumoNotch running and in sight, is done: launchers and the desktop's
    // autostart see no failure.
    return 0;
}

void AppDelegate::applicationDidFinishLaunching() {
    m = std::make_unique<Parts>(m_switches);
    startNotchSurface();
    startActivityBridge();
    wireNotchModels();
    startUpdates();
    startMenus();
    startRudaAndDrops();
    startTick();
    startSyncedStore();
    startDiagnostics();
    startSettingsWindow();
    startOnboarding();
    auto& p = *m;
    p.lateSystemBus =
        SystemBusArrival::watchIfLeftOut({p.session, p.powerSource, p.keyboardHardware, p.bluetoothStack,
                                          *p.deviceName, [&p] { p.buddyDirector->wake(p.clock.now()); }},
                                         p.log);
    applyDevelopmentSwitches();
    showSettingsFileAlert(m->defaults);
}

// The permissions, the settings and the activity coordinator; then the notch's windows and their
// controller, with the services the Desk and the drop road share.
void AppDelegate::startNotchSurface() {
    auto& p = *m;
    // First of all the application becomes an accessory; it turns regular only while a prompt,
    // onboarding or the diagnostics export needs it.
    p.permissions = std::make_unique<DesktopPermissions>(DesktopPermissions::Backends{
        p.eventTap, p.screenCapture, p.bluetoothStack, p.eventStore, p.scheduler});
    p.keys = std::make_unique<ApplicationKeys>([] { QCoreApplication::quit(); },
                                               [&p] {
                                                   if (p.actions) {
                                                       p.actions->openSettings();
                                                   }
                                               });

    p.settings = std::make_unique<kit::SettingsStore>(p.defaults);
    p.coordinator = std::make_unique<kit::ActivityCoordinator>(p.clock);

    p.screens = std::make_unique<platform::QtScreenSource>();
    startRudaServices();
    p.panelFactory = std::make_unique<X11NotchPanelFactory>(p.clock, p.reduceMotion, p.artworkCache,
                                                            p.switches.buddyDebug);
    p.clicks = std::make_unique<platform::X11GlobalClickMonitor>();
    p.panelFactory->setDropSupport(
        {&p.scheduler, platform::privateTemporaryFolder().value_or(QDir::tempPath()), &p.promisedFiles,
         [](const QMimeData* data, std::uint32_t sourceWindow,
            std::uint32_t dropTime) -> std::unique_ptr<platform::Pasteboard> {
             auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
             return std::make_unique<platform::XdndDropPasteboard>(data, x11 ? x11->connection() : nullptr,
                                                                   sourceWindow, dropTime);
         }});
    const RudaWidgetEnvironment widgetServices{p.clock, p.scheduler, p.artworkCache, p.applicationCatalog,
                                               p.artworkTint,
                                               // The timer widget's wheels tick through the same haptics.
                                               p.haptics,
                                               // The weather widget's location settings page.
                                               p.permissions->settingsPages(),
                                               // The mirror widget's camera.
                                               p.permissions->mirrorCameras()};
    p.dragMonitor = std::make_unique<platform::XInputDragMonitor>();
    p.dragWatch = std::make_unique<platform::XFixesDragPasteboardWatch>();
    p.trayViews = std::make_unique<TrayViewServices>(p.panelFactory->qmlEngine(), p.scheduler, p.trayDrag);
    p.panelFactory->setRudaScreens({
        .actions = {p.notifications, p.clock, *p.hub},
        .widgetKinds = rudaWidgetKinds(widgetServices),
        .trayShelf = {p.hub.get(), &p.trayViews->preview(), p.pasteboard.get(), &p.fileManager,
                      &p.trayViews->dragSupport()},
        .mediaCard = mediaCardMaker(widgetServices),
    });
    p.notchController = std::make_unique<NotchWindowController>(
        NotchModelEnvironment{*p.settings, p.clock, p.scheduler, p.haptics, p.metrics, p.profile,
                              &p.hub->pipelineRunner()},
        NotchDropEnvironment{p.hub->trayStore(), p.hub->pipelineRunner(), *p.pasteboard,
                             platform::applicationSupportFolder(QStringLiteral("Vumo"))},
        *p.screens, *p.panelFactory, *p.clicks,
        [] { return services::ScreenGeometryResolver::machineModel(); }, p.switches);
}

// The Desk's services, which every notch shares, over the desktop's Shortcuts folder, clipboard,
// location and weather service and the file actions' codecs.
void AppDelegate::startRudaServices() {
    auto& p = *m;
    p.shortcutsFolder =
        std::make_unique<platform::ShortcutsFolder>(platform::ShortcutsFolder::defaultFolder(), &p.log);
    p.pasteboard = std::make_unique<platform::QtGeneralPasteboard>();
    p.textFieldPaste = std::make_unique<TextFieldPaste>(*p.pasteboard);
    p.frontmost = std::make_unique<platform::X11FrontmostApplication>();
    p.locationManager = makeLocationManager(*p.settings);
    p.placeNames = std::make_unique<platform::NominatimGeocoder>(
        QUrl(QString::fromStdString(p.settings->geocodingServiceURL())));
    p.weatherService = std::make_unique<platform::OpenMeteoWeatherService>(
        QUrl(QString::fromStdString(p.settings->weatherServiceURL())),
        QUrl(QString::fromStdString(p.settings->weatherAttributionURL())));
    p.rudaDesktop = std::make_unique<DesktopRudaLinks>(*p.permissions, p.log);
    p.hub = std::make_unique<RudaHub>(RudaHubEnvironment{
        .settings = *p.settings,
        .clock = p.clock,
        .scheduler = p.scheduler,
        .shortcuts = *p.shortcutsFolder,
        .applications = p.applicationCatalog,
        .pasteboard = *p.pasteboard,
        .frontmost = *p.frontmost,
        .clipboardImages = p.clipboardImages,
        .location = *p.locationManager,
        .placeNames = *p.placeNames,
        .weather = *p.weatherService,
        .desktop = *p.rudaDesktop,
        .trayFiles = p.trayFiles,
        .pipelines = {p.images, p.archives, p.clipboardWriter, p.documents, p.paper},
        .dataFolder = platform::applicationSupportFolder(QStringLiteral("Vumo")),
        .switches = p.switches,
    });
}

// What the system reports, turned into pills: now playing, mirrored activities, the bridge and
// the Focus filter's endpoint.
void AppDelegate::startActivityBridge() {
    auto& p = *m;
    // The helper's blocking self-test stays off the way to the first panel; a broken helper shows
    // up as a source that restarts and then gives up.
    const QString helper = services::MediaRemoteSource::helperPath(QCoreApplication::applicationDirPath());
    p.media = services::MediaRemoteSource::init(helper, {p.scheduler, p.mediaQueue, p.clock, p.log});
    p.mirrored = std::make_unique<services::MirroredActivityService>(
        p.accessibility, p.screenCapture, p.scheduler,
        std::make_unique<platform::ThreadSerialQueue>(services::MirroredActivityService::captureQueueLabel));

    p.pillActions = std::make_unique<DesktopPillActions>(*p.mirrored);
    p.surface =
        std::make_unique<NotchSurfaceLink>(*p.notchController, *p.coordinator, *p.pillActions, p.media.get());
    p.bridge = std::make_unique<ActivityBridge>(
        *p.coordinator, *p.settings, *p.surface,
        ActivityBridge::Services{.audio = p.audio,
                                 .battery = p.battery,
                                 .brightness = p.brightness,
                                 .keyboardBacklight = p.keyboardBacklight,
                                 .eventTap = p.eventTap,
                                 .focus = p.focus,
                                 .bluetooth = p.bluetooth,
                                 .calendar = p.calendar,
                                 .idle = p.idle,
                                 .media = p.media.get(),
                                 .mirrored = p.mirrored.get(),
                                 .frontmost = p.frontmost.get()},
        ActivityBridge::Environment{p.clock, p.scheduler, p.sounds, p.log, p.profile, p.switches});
    p.bridge->onNowPlayingChange = platform::weakCallback(
        p.surface.get(), [](NotchSurfaceLink* link, const services::NowPlayingState& state) {
            link->setNowPlayingEverywhere(state);
        });
    p.mirrored->onFrame = platform::weakCallback(
        p.surface.get(), [](NotchSurfaceLink* link, const std::string& identifier, const QImage& frame) {
            link->storeMirroredFrame(identifier, frame);
        });
    if (p.switches.demo) {
        installSyntheticMirroredFrame();
    }

    // The Focus filter's name and symbol are in the Focus service before it starts. What restoring
    // them publishes is dropped: the service's first state at start carries them, and that state
    // must stay the one the bridge takes as the launch's, which makes no pill.
    p.focusFilter.restore(p.focusFilterTarget);
    p.focus.states().drain();
    p.focusFilterBus =
        std::make_unique<FocusFilterEndpoint>([filter = &p.focusFilter](const FocusFilterChoice& choice) {
            filter->apply(choice.name(), choice.symbol());
        });
    if (const QString problem = p.focusFilterBus->publish(QDBusConnection::sessionBus());
        !problem.isEmpty()) {
        p.log.write(QStringLiteral("focus filter: ") + problem);
    }

    p.bridge->start();
}

// What every notch's model hands on, now and on screens attached later.
void AppDelegate::wireNotchModels() {
    auto& p = *m;
    // Screens attached later are wired the same way through the controller; the link, the models'
    // host, takes their commands and effects.
    p.notchController->setModelConfiguration([hub = QPointer<RudaHub>(p.hub.get())](NotchViewModel& model) {
        // Another device's edits and a device plugged in meanwhile show as a drawer opens.
        QObject::connect(&model, &NotchViewModel::drawerOpened, hub, &RudaHub::drawerOpened);
    });
    p.hub->setApplicationServices(&p.calendar, &p.audio);
}

void AppDelegate::startUpdates() {
    auto& p = *m;
    // Updates: downloaded packages stay in a folder only this user can read until the desktop's
    // installer has them.
    p.updateDownloads = std::make_unique<platform::QtDownloader>();
    p.updatePresenter = std::make_unique<DesktopUpdatePresenter>();
    p.updates = std::make_unique<services::UpdateService>(
        p.profile,
        services::Updater::Environment{*p.settings, p.defaults, *p.updateDownloads, p.scheduler, p.clock,
                                       *p.updatePresenter, *p.updatePresenter, QStringLiteral(VUMO_VERSION),
                                       platform::privateTemporaryFolder().value_or(
                                           platform::applicationSupportFolder(QStringLiteral("Vumo"))) +
                                           QStringLiteral("/Updates")});
}

// The application's actions, behind the notch's context menu.
void AppDelegate::startMenus() {
    auto& p = *m;
    p.actions = std::make_shared<AppActions>(
        *p.notchController, *p.bridge, p.idle, [] { QCoreApplication::quit(); },
        AppActions::MenuContext{*p.settings, p.eventTap, p.profile});
    connectMenuHooks();
    p.notchController->setContextMenuProvider(
        [weak = std::weak_ptr<AppActions>(p.actions)]() -> std::optional<NotchMenu> {
            if (const auto actions = weak.lock()) {
                return actions->notchContextMenu();
            }
            return std::nullopt;
        });
}

// The weather, the buddies, and the files dragged onto the notch or out of the Tray.
void AppDelegate::startRudaAndDrops() {
    auto& p = *m;
    p.hub->weatherProvider().start();

    p.dragArming = std::make_unique<NotchDragArming>(*p.notchController);
    p.dragArming->setDiagnosticsLog(&p.log);
    p.notchController->setDragArming(p.dragArming.get());
    p.buddies = std::make_unique<NotchBuddies>(*p.notchController, *p.dragArming, *p.settings,
                                               *p.panelFactory, p.menuBars);
    startBuddyDirector();
    // Files dropped on the notch, or a file action's results, show as a pill that opens the Tray.
    p.notchController->onFilesDropped = [&p](const std::vector<services::TrayItem>& added) {
        const kit::ActivityPayload payload(kit::Uuid::random(), trayAddedPill(added), p.clock.now());
        if (p.coordinator->submit(payload)) {
            p.surface->present(payload);
        }
    };
    p.dragArming->setDragMonitor(p.dragMonitor.get());
    p.dragArming->setDragPasteboardWatch(p.dragWatch.get());
    p.dragArming->startDragMonitors();
    p.trayViews->takeMovesOff(p.hub->trayStore());
    p.trayDragWatch = p.trayDrag.observe(
        [arming = p.dragArming.get()](bool sourcing) { arming->setSourcingDrag(sourcing); });
}

// The status item, and the quarter-second tick with its duties.
void AppDelegate::startTick() {
    auto& p = *m;
    p.statusItem =
        std::make_unique<StatusItem>([actions = p.actions.get()] { return StatusMenu::build(*actions); });

    p.tick = std::make_unique<AppTick>(*p.coordinator, *p.surface);
    p.tick->addDuty(AppTick::Slot::drag, [arming = p.dragArming.get()] { arming->pollDragPasteboard(); });
    p.tick->addDuty(AppTick::Slot::calendar, [bridge = p.bridge.get()] { bridge->checkUpcomingEvent(); });
    p.tick->addDuty(AppTick::Slot::clipboard, [hub = p.hub.get(), settings = p.settings.get()] {
        pollClipboard(hub->clipboardService(), settings->clipboardEnabled(),
                      int(settings->clipboardMaxItems()), settings->clipboardPersists());
    });
    p.tick->addDuty(AppTick::Slot::buddy, [&p] {
        tickBuddy(*p.buddyDirector,
                  {[&p] { return p.buddies->everyNotchRests(); }, [&p] { return p.idle.isScreenLocked(); },
                   p.inputIdle.get(), *p.settings, [&p] { return p.bridge->buddyMood(); }, p.clock});
        p.buddies->refresh();
    });
    p.tick->start(p.scheduler);
}

// The diagnostics report and its export; the geometry report goes to standard output.
void AppDelegate::startDiagnostics() {
    auto& p = *m;
    p.diagnostics = std::make_unique<DiagnosticsBuilder>(DiagnosticsBuilder::Sources{
        *p.notchController, *p.hub, *p.bridge, p.brightness, p.eventTap, p.idle, p.media.get(), *p.sync,
        *p.settings, p.log, p.clock, p.profile,
        [&p]() -> const sync::RudaRepository* { return p.storeTask->repository(); },
        [] { return services::ScreenGeometryResolver::machineModel(); },
        [] { return operatingSystemName(); }});
    p.diagnosticsExport = std::make_unique<DiagnosticsExport>([&p] { return p.diagnostics->build(); },
                                                              p.exportDialogs, p.exportWriter, p.fileManager);
    p.diagnostics->permissionRows = [&p] { return p.permissions->states().stateRows(); };
    // The save dialog is a window of ours: the application is regular while it is up.
    p.diagnosticsExport->onBegin = [&p] { p.permissions->activation().retain(); };
    p.diagnosticsExport->onEnd = [&p] { p.permissions->activation().release(); };

    std::fputs((p.notchController->geometryReport() + "\n").c_str(), stdout);
}

// The window reads its first pane from the developer's switch now; its scene is built when the user
// first opens it.
void AppDelegate::startSettingsWindow() {
    auto& p = *m;
    p.settingsContext =
        std::make_unique<AppSettingsContext>(*p.settings, p.profile, p.eventTap, *p.actions, p.brightness);
    p.settingsContext->connectMediaAndIdle({*p.bridge, p.idle, p.permissions->states(), p.media.get()});
    p.settingsContext->connectActivityPanes(*p.bridge, p.focus);
    p.settingsContext->connectRuda(*p.notchController);
    // Quick Apps, Buddy and Reminders panes.
    p.settingsContext->connectAppsPanes(
        {*p.hub, *p.buddies, p.applicationCatalog, *p.buddyDirector, p.clock});
    // Calendar, Shortcuts and Clipboard panes; the Desk's Shortcuts entries once the store is open.
    p.settingsContext->connectInformationPanes(
        {*p.bridge, *p.hub, [&p] { p.permissions->openSettings(Permission::calendar); }});
    if (sync::RudaRepository* repository = p.storeTask->repository()) {
        p.settingsContext->repositoryOpened(*repository);
    } else {
        p.storeTask->onRepository = [previous = std::move(p.storeTask->onRepository),
                                     context = p.settingsContext.get()](sync::RudaRepository& opened) {
            if (previous) {
                previous(opened);
            }
            context->repositoryOpened(opened);
        };
    }
    // General and About panes.
    p.settingsContext->connectGeneralAndAbout({*p.notchController, *p.sync, *p.updates, p.notifications});
    const QString executable = QCoreApplication::applicationFilePath();
    if (p.profile.isSandboxed()) {
        p.loginItem = std::make_unique<platform::PortalBackground>(QDBusConnection::sessionBus(),
                                                                   QStringList{executable});
    } else {
        p.loginItem = std::make_unique<platform::XdgAutostartEntry>(
            platform::XdgAutostartEntry::defaultFolder(), executable);
    }
    p.launchAtLogin = std::make_unique<LaunchAtLogin>(*p.settings, *p.loginItem);
    p.settingsWindow = std::make_shared<SettingsWindow>(
        SettingsWindow::Environment{p.panelFactory->qmlEngine(), p.defaults, p.notifications,
                                    *p.settingsContext, [&p](QWindow& window) { p.prepareOwnWindow(window); },
                                    p.switches.trace},
        settingspanes::initialPane(p.switches.settings));
    p.actions->hooks.openSettings = [window = p.settingsWindow.get()] { window->open(); };
    p.openSettingsWatch = p.notifications.observe<SettingsWindow>(
        RudaNotifications::openSettings, p.settingsWindow, [](SettingsWindow& window) { window.open(); });
}

// What the menus reach beyond the notch and the bridge: permissions, the diagnostics export and
// updates. Set before the status item exists, whose menu may be built as soon as a panel hosts it.
void AppDelegate::connectMenuHooks() {
    auto& p = *m;
    auto& hooks = p.actions->hooks;
    hooks.requestBluetooth = [&p] {
        p.permissions->prompt().withActivation(
            [bridge = p.bridge.get()] { bridge->requestBluetoothPermission(); });
    };
    hooks.requestInputMonitoring = [&p] {
        p.permissions->states().request(Permission::inputMonitoring, [](bool) {});
    };
    hooks.openSettingsPage = [&p](const std::string& anchor) {
        p.permissions->settingsPages().open(QString::fromStdString(anchor));
    };
    hooks.canOpenSettingsPage = [&p](const std::string& anchor) {
        return p.permissions->settingsPages().canOpen(QString::fromStdString(anchor));
    };
    hooks.explain = [&p](const std::string& title, const std::string& message, const std::string& anchor) {
        return p.permissions->prompt().explain(
            QString::fromStdString(title), QString::fromStdString(message),
            anchor.empty() ? std::nullopt : std::optional(QString::fromStdString(anchor)));
    };
    hooks.exportDiagnostics = [&p] {
        if (p.diagnosticsExport) {
            p.diagnosticsExport->exportDiagnostics();
        }
    };
    hooks.updatesAvailable = [&p] { return p.updates->isAvailable(); };
    hooks.canCheckForUpdates = [&p] { return p.updates->canCheckForUpdates(); };
    hooks.checkForUpdates = [&p] { p.updates->checkForUpdates(); };
}

// Other devices' pushes are heard through the cloud database's LISTEN, which the coordinator's server
// opens; its outcome is what registering for remote notifications reports.
void AppDelegate::startSyncedStore() {
    auto& p = *m;
    p.deviceName = std::make_unique<platform::HostnameDeviceName>(p.systemBus);
    p.syncBackend = std::make_unique<CloudSyncBackend>(QString::fromStdString(p.settings->cloudDatabaseURL()),
                                                       QStringLiteral("iCloud.app.tolvane.notch"),
                                                       QStringLiteral("VumoNotch"), p.secrets, p.scheduler);
    p.sync = std::make_unique<sync::SyncCoordinator>(
        QStringLiteral("iCloud.app.tolvane.notch"), *p.syncBackend,
        sync::SyncCoordinator::Environment{p.defaults, p.scheduler, p.clock, &p.log, {}});
    // A refused store is said where the user types, and nothing typed is taken.
    QObject::connect(p.sync.get(), &sync::SyncCoordinator::storeErrorChanged, p.hub.get(),
                     [&p] { p.hub->setStoreProblem(p.sync->storeError().value_or(QString())); });
    QObject::connect(p.sync.get(), &sync::SyncCoordinator::pushChanged, p.sync.get(), [&p] {
        const sync::PushRegistration& push = p.sync->push();
        if (push.state == sync::PushRegistration::State::registered) {
            p.log.write(QStringLiteral("push registered (listening for changes)"));
        } else if (push.state == sync::PushRegistration::State::failed) {
            p.log.write(QStringLiteral("push registration FAILED: ") + push.failure);
        }
    });
    // A new address is used from the next launch on; until then the account is checked again.
    p.cloudAddressWatch =
        p.settings->observeRevision([&p, address = p.settings->cloudDatabaseURL()](std::int64_t) mutable {
            if (p.settings->cloudDatabaseURL() != address) {
                address = p.settings->cloudDatabaseURL();
                p.sync->noteAccountChange();
            }
        });
    p.storeTask = std::make_unique<StoreTask>(StoreTask::Environment{
        *p.sync, *p.deviceName, p.defaults, p.clock, p.notifications, p.scheduler, p.hub->shortcutsService(),
        p.log, platform::applicationSupportFolder(QStringLiteral("Vumo")),
        platform::keptMachineIdentity(platform::applicationSupportFolder(QStringLiteral("Vumo")) +
                                          QStringLiteral("/Vumo.device"),
                                      QSysInfo::machineUniqueId(), QSysInfo::machineHostName())});
    // The Desk's to-dos, note and Shortcuts entries come with the repository.
    p.storeTask->onRepository = [hub = p.hub.get()](sync::RudaRepository& repository) {
        hub->setRepository(&repository);
    };
    // A task of its own on the main thread: the launch goes on, and the first panels show, first.
    platform::postTo(this, [&p] { p.storeTask->start(p.settings->syncEnabled()); });
}

// Onboarding opens by itself until it was finished once. Its window is not built here yet: until a
// factory is given, showing it does nothing, and nothing is recorded.
void AppDelegate::startOnboarding() {
    auto& p = *m;
    p.onboarding = std::make_shared<OnboardingFlow>(
        OnboardingFlow::Environment{
            p.defaults, p.scheduler, p.permissions->activation(),
            [&p] {
                PermissionStates& states = p.permissions->states();
                return OnboardingModel::Permissions{
                    available(p.profile),
                    [&states](Permission permission) { return states.state(permission); },
                    [&states](Permission permission, std::function<void(bool)> completion) {
                        states.request(permission, std::move(completion));
                    }};
            },
            &OnboardingFlow::environmentStartStep},
        QuickOnboardingWindow::factory(
            {p.clock, p.reduceMotion, p.artworkCache, [&p](QWindow& window) { p.prepareOwnWindow(window); }},
            [&p](Permission permission) { return p.permissions->canOpenSettings(permission); },
            [&p](Permission permission) { p.permissions->openSettings(permission); }));
    p.actions->hooks.showOnboarding = [flow = std::weak_ptr<OnboardingFlow>(p.onboarding)] {
        if (const auto strong = flow.lock()) {
            strong->showOnboarding();
        }
    };
    p.showWelcomeWatch = p.notifications.observe<OnboardingFlow>(
        std::string(OnboardingFlow::showWelcomeNotification), p.onboarding,
        [](OnboardingFlow& flow) { flow.showOnboarding(); });
    p.onboarding->showOnboardingIfNeeded();
}

// The store task runs later on the main thread, so its hook is in place before it can call it.
void AppDelegate::applyDevelopmentSwitches() {
    auto& p = *m;
    p.development = std::make_unique<DevelopmentSwitchHost>(
        p.switches, DevelopmentSwitchHost::Environment{
                        *p.notchController, *p.hub, *p.screens, p.scheduler, p.log, p.profile, p.clock,
                        p.secrets, QString::fromStdString(p.settings->cloudDatabaseURL()),
                        QStringLiteral("iCloud.app.tolvane.notch"), QStringLiteral("VumoNotch"),
                        *p.coordinator, *p.surface, p.inputIdle.get(), [&p] { p.settingsWindow->open(); }});
    p.storeTask->afterSeeding = [&p] { p.development->seedTrayAfterStoreOpened(); };
    p.development->apply();
}

// Every notch gets the synthetic phone live activity as a captured frame, so the mirrored pill can
// be shown without a phone.
void AppDelegate::installSyntheticMirroredFrame() {
    if (const auto strip = SampleActivities::syntheticStrip(2)) {
        m->surface->storeMirroredFrame(SampleActivities::demoSourceID, *strip);
    }
}

// The director is made once; the buddies read it and redraw on each change it reports.
void AppDelegate::startBuddyDirector() {
    auto& p = *m;
    p.buddyDirector = std::make_unique<LiveBuddyDirector>(*p.settings, p.clock, [](const char* name) {
        return qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name).toStdString()) : std::nullopt;
    });
    p.buddies->setDirector(p.buddyDirector.get());
    p.hub->setBuddyDirector(p.buddyDirector.get());
    p.actions->setBuddyDirector(p.buddyDirector.get(), &p.clock);
    p.inputIdle = std::make_unique<platform::XScreenSaverInputIdleTime>();
    p.wakeWatch =
        platform::watchWake(QDBusConnection::systemBus(), [&p] { p.buddyDirector->wake(p.clock.now()); });
}

void AppDelegate::applicationWillTerminate() {
    // What a failed save left pending gets its last try.
    if (m && m->storeTask && m->storeTask->repository()) {
        m->storeTask->repository()->saveBeforeQuit();
    }
    if (m && m->bridge) {
        m->bridge->stop();
    }
    if (m && m->dragArming) {
        m->dragArming->stopDragMonitors();
    }
    if (m && m->notchController) {
        // A history that is not kept leaves no copied images behind either.
        if (m->settings && !m->settings->clipboardPersists()) {
            m->hub->clipboardService().deleteImages();
        }
    }
}

} // namespace vumo::app
