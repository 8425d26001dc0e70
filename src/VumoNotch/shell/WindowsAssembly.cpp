/*
 * Builds the settings window, the onboarding flow, the login item and the development switches
 * over the assemblies made before them, and ties them to the menu's actions, to notifications and
 * to the store task. The constructor only wires: it connects the settings panes, creates the
 * window over them and then sets the hooks that open it. Showing onboarding and applying the
 * development switches wait for start(). Many of the callbacks hold plain references or this
 * object's address, so the assemblies passed in and this object must live as long as those
 * callbacks can run.
 */
#include "VumoNotch/shell/WindowsAssembly.h"

#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/shell/AppCore.h"
#include "VumoNotch/shell/MenusAssembly.h"
#include "VumoNotch/shell/NotchAssembly.h"
#include "VumoNotch/shell/PillAssembly.h"
#include "VumoNotch/shell/RecordsAssembly.h"
#include "VumoNotch/shell/RudaAssembly.h"
#include "VumoNotch/shell/SystemMonitors.h"
#include "VumoNotch/shell/onboarding/QuickOnboardingWindow.h"
#include "VumoPlatform/autostart/linux/PortalBackground.h"
#include "VumoPlatform/autostart/linux/XdgAutostartEntry.h"
#include "VumoSync/repository/RudaRepository.h"

#include <QCoreApplication>
#include <QDBusConnection>

namespace vumo::app {

namespace {

// The sandboxed edition asks for autostart through the desktop portal on the session bus, the
// other writes to the autostart folder. Both are given the path of the running executable, and the
// caller sees one LoginItem interface.
std::unique_ptr<platform::LoginItem> makeLoginItem(const services::BuildProfile& profile) {
    const QString executable = QCoreApplication::applicationFilePath();
    if (profile.isSandboxed()) {
        return std::make_unique<platform::PortalBackground>(QDBusConnection::sessionBus(),
                                                            QStringList{executable});
    }
    return std::make_unique<platform::XdgAutostartEntry>(platform::XdgAutostartEntry::defaultFolder(),
                                                         executable);
}

// The permissions come as a function, so the model's view of them is put together when the flow
// asks for it. The nested callbacks read the live states on each call instead of a copy taken
// here, which lets an answer given during onboarding show up. Both core and permissions are
// captured by reference and must outlive the flow.
OnboardingFlow::Environment onboardingEnvironment(AppCore& core, DesktopPermissions& permissions) {
    return OnboardingFlow::Environment{
        core.defaults, core.scheduler, permissions.activation(),
        [&core, &permissions] {
            PermissionStates& states = permissions.states();
            return OnboardingModel::Permissions{
                available(core.profile),
                [&states](Permission permission) { return states.state(permission); },
                [&states](Permission permission, std::function<void(bool)> completion) {
                    states.request(permission, std::move(completion));
                }};
        },
        &OnboardingFlow::environmentStartStep};
}

} // namespace

WindowsAssembly::WindowsAssembly(AppCore& core, SystemMonitors& monitors, RudaAssembly& desk,
                                 RecordsAssembly& records, NotchAssembly& notch, PillAssembly& pills,
                                 MenusAssembly& menus)
    : settingsContext(core.settings, core.profile, monitors.eventTap, *menus.actions, monitors.brightness),
      loginItem(makeLoginItem(core.profile)), launchAtLogin(core.settings, *loginItem),
      onboarding(std::make_shared<OnboardingFlow>(
          onboardingEnvironment(core, monitors.permissions),
          QuickOnboardingWindow::factory(
              {core.clock, core.reduceMotion, core.artworkCache, &AppCore::prepareOwnWindow},
              [&permissions = monitors.permissions](Permission permission) {
                  return permissions.canOpenSettings(permission);
              },
              [&permissions = monitors.permissions](Permission permission) {
                  permissions.openSettings(permission);
              }))),
      // The store task runs later on the main thread, so its hook is in place before it can call it.
      development(core.switches,
                  DevelopmentSwitchHost::Environment{
                      notch.notchController, desk.hub, notch.screens, core.scheduler, core.log, core.profile,
                      core.clock, records.secrets, QString::fromStdString(core.settings.cloudDatabaseURL()),
                      RecordsAssembly::containerID(), RecordsAssembly::applicationName(), core.coordinator,
                      pills.surface, &monitors.inputIdle, [this] { settingsWindow->open(); }}) {
    // Done before the window is created, since the window is handed this same context.
    connectSettingsPanes(core, monitors, desk, records, notch, pills, menus);
    // The development host already holds a callback that opens this window. It reads the member
    // when called, not when it was made, so the window must be set before that callback runs;
    // start() applies the switches only after construction.
    settingsWindow = std::make_shared<SettingsWindow>(
        SettingsWindow::Environment{notch.panelFactory.qmlEngine(), core.defaults, core.notifications,
                                    settingsContext, &AppCore::prepareOwnWindow, core.switches.trace},
        settingspanes::initialPane(core.switches.settings));
    // The hook holds the bare pointer, so it may be called only while this object still keeps the
    // window.
    menus.actions->hooks.openSettings = [window = settingsWindow.get()] { window->open(); };
    openSettingsWatch = core.notifications.observe<SettingsWindow>(
        RudaNotifications::openSettings, settingsWindow, [](SettingsWindow& window) { window.open(); });

    // A weak reference, so the menu's hook does not keep the flow alive; once the flow is gone the
    // hook does nothing.
    menus.actions->hooks.showOnboarding = [flow = std::weak_ptr<OnboardingFlow>(onboarding)] {
        if (const auto strong = flow.lock()) {
            strong->showOnboarding();
        }
    };
    showWelcomeWatch = core.notifications.observe<OnboardingFlow>(
        std::string(OnboardingFlow::showWelcomeNotification), onboarding,
        [](OnboardingFlow& flow) { flow.showOnboarding(); });
    // Replaces whatever function was set here, unlike onRepository in connectSettingsPanes, which
    // keeps and calls the earlier one.
    records.storeTask.afterSeeding = [this] { development.seedTrayAfterStoreOpened(); };
}

// Gives each group of settings panes the services it shows or changes. Most of them exist by now;
// the repository is the exception, as it appears only after the store has opened, so it is
// connected either at once or through the store task's hook.
void WindowsAssembly::connectSettingsPanes(AppCore& core, SystemMonitors& monitors, RudaAssembly& desk,
                                           RecordsAssembly& records, NotchAssembly& notch,
                                           PillAssembly& pills, MenusAssembly& menus) {
    // The media source goes in as a pointer because it is null when the now-playing helper is
    // missing.
    settingsContext.connectMediaAndIdle(
        {pills.bridge, monitors.idle, monitors.permissions.states(), monitors.media.get()});
    settingsContext.connectActivityPanes(pills.bridge, monitors.focus);
    settingsContext.connectRuda(notch.notchController);
    // Quick Apps, Buddy and Reminders panes.
    settingsContext.connectAppsPanes(
        {desk.hub, notch.buddies, desk.applicationCatalog, core.buddyDirector, core.clock});
    // Calendar, Shortcuts and Clipboard panes; the Desk's Shortcuts entries once the store is open.
    settingsContext.connectInformationPanes({pills.bridge, desk.hub, [&permissions = monitors.permissions] {
                                                 permissions.openSettings(Permission::calendar);
                                             }});
    // An open repository is handed over directly, because onRepository is called only once and a
    // hook set after that would wait in vain.
    if (sync::RudaRepository* repository = records.storeTask.repository()) {
        settingsContext.repositoryOpened(*repository);
    } else {
        // The earlier hook is moved into the new one before the assignment replaces it, so its
        // owner is still told, and told first. It may be empty, and calling an empty std::function
        // throws, hence the check.
        records.storeTask.onRepository = [previous = std::move(records.storeTask.onRepository),
                                          context = &settingsContext](sync::RudaRepository& opened) {
            if (previous) {
                previous(opened);
            }
            context->repositoryOpened(opened);
        };
    }
    // General and About panes.
    settingsContext.connectGeneralAndAbout(
        {notch.notchController, records.sync, menus.updates, core.notifications});
}

// Called after construction, when the hooks and the settings window are in place. Onboarding gets
// its chance to show before the development switches act.
void WindowsAssembly::start() {
    onboarding->showOnboardingIfNeeded();
    development.apply();
}

} // namespace vumo::app
