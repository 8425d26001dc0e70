/*
 * Answers the questions of the settings window's panes and carries out their changes by forwarding
 * to the services, the bridge, the Desk's hub and the records' repository. Many of these sources
 * arrive in groups after construction; until a group is there, its questions get a neutral answer
 * and its commands do nothing, except for the two Quick Apps getters that return references and
 * assert instead. Observers get a subscription that ends their connections. What the Shortcuts
 * pane shows depends on both the hub and the repository, so changes in either go out through one
 * shared signal.
 */
#include "VumoNotch/shell/AppSettingsContext.h"

#include "VumoKit/settings/SettingsStore.h"
#include "VumoKit/support/ClockSource.h"
#include "VumoKit/support/NotificationCenter.h"
#include "VumoNotch/bridge/ActivityBridge.h"
#include "VumoNotch/core/buddy/LiveBuddyDirector.h"
#include "VumoNotch/core/buddy/NotchBuddies.h"
#include "VumoNotch/core/surface/NotchWindowController.h"
#include "VumoNotch/desk/RudaHub.h"
#include "VumoNotch/desk/RudaRecordsNotice.h"
#include "VumoNotch/shell/AppActions.h"
#include "VumoNotch/shell/diagnostics/GeometryReport.h"
#include "VumoNotch/shell/onboarding/OnboardingFlow.h"
#include "VumoNotch/shell/permissions/PermissionStates.h"
#include "VumoServices/brightness/BrightnessService.h"
#include "VumoServices/calendar/CalendarService.h"
#include "VumoServices/eventtap/EventTapService.h"
#include "VumoServices/focus/FocusService.h"
#include "VumoServices/idle/IdleService.h"
#include "VumoServices/nowplaying/NowPlayingSource.h"
#include "VumoSync/repository/RudaRepository.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>

#include <cassert>

namespace vumo::app {

bool AppSettingsContext::hasAccessibility() const {
    return m_eventTap.hasAccessibility();
}

void AppSettingsContext::requestAccessibility() {
    // The question above is answered in both editions, but the request is dropped in the sandboxed
    // one.
    if (!m_profile.isSandboxed()) {
        m_eventTap.requestAccessibility();
    }
}

void AppSettingsContext::setReplacesSystemHUDs(bool on) {
    // Goes through the actions so that the switch meets the same checks as the menu's command: a
    // call with true may end in an explanation and leave the setting unchanged.
    m_actions.setReplacesSystemHUDs(on);
}

// Sound and Display panes.
bool AppSettingsContext::brightnessAvailable() const {
    return m_brightness.isAvailable();
}

// Now Playing, iPhone Activities and Idle & Lock panes. Before the sources are given, nothing runs
// and nothing is granted.

bool AppSettingsContext::isUniversalNowPlaying() const {
    // The media source may be null even when its group has been given, so it is tested separately
    // before its capabilities are read.
    return m_mediaAndIdle && m_mediaAndIdle->media != nullptr &&
           m_mediaAndIdle->media->capabilities().contains(services::Capability::universalNowPlaying);
}

bool AppSettingsContext::hasScreenRecording() const {
    return m_mediaAndIdle &&
           m_mediaAndIdle->permissions.state(Permission::screenRecording) == PermissionState::granted;
}

void AppSettingsContext::requestScreenRecording() {
    if (m_mediaAndIdle) {
        // The answer handed to the callback is ignored; hasScreenRecording() asks for the state
        // again each time it is called.
        m_mediaAndIdle->permissions.request(Permission::screenRecording, [](bool) {});
    }
}

void AppSettingsContext::applyMirroredActivities() {
    if (!m_mediaAndIdle) {
        return;
    }
    // Brings the bridge in line with the stored setting, so a pane must write the setting before
    // calling this.
    if (m_settings.mirroredActivitiesEnabled()) {
        m_mediaAndIdle->bridge.startMirroredActivities();
    } else {
        m_mediaAndIdle->bridge.stopMirroredActivities();
    }
}

bool AppSettingsContext::isKeepingAwake() const {
    return m_mediaAndIdle && m_mediaAndIdle->idle.isKeepingAwake();
}

std::optional<kit::Date> AppSettingsContext::keepAwakeUntil() const {
    return m_mediaAndIdle ? m_mediaAndIdle->idle.keepAwakeUntil() : std::nullopt;
}

void AppSettingsContext::toggleKeepAwake() {
    // Needs only the actions, so it works even before the sources are given, while
    // isKeepingAwake() still answers false.
    m_actions.toggleKeepAwake();
}

kit::Subscription AppSettingsContext::observeKeepAwake(std::function<void()> changed) {
    if (!m_mediaAndIdle) {
        return {};
    }
    services::IdleService& idle = m_mediaAndIdle->idle;
    // Each connection stores its own copy of `call`. The shared pointer makes both copies run the
    // one function object, so state kept inside `changed` is not split in two.
    auto shared = std::make_shared<std::function<void()>>(std::move(changed));
    const auto call = [shared] { (*shared)(); };
    // The service is both sender and context, so the connections end with it. They do not depend
    // on this object's lifetime.
    const QMetaObject::Connection started =
        QObject::connect(&idle, &services::IdleService::isKeepingAwakeChanged, &idle, call);
    const QMetaObject::Connection until =
        QObject::connect(&idle, &services::IdleService::keepAwakeUntilChanged, &idle, call);
    // Holds only the connection handles, not the service, so it can still run after the service is
    // gone: disconnecting a connection that has already ended just returns false.
    return kit::Subscription([started, until] {
        QObject::disconnect(started);
        QObject::disconnect(until);
    });
}

// Battery, Connectivity and Focus panes. Without the bridge (never in the running application) Bluetooth
// reads as undecided and nothing asks.
platform::BluetoothAuthorization AppSettingsContext::bluetoothAuthorization() const {
    return m_bridge ? m_bridge->bluetoothAuthorization() : platform::BluetoothAuthorization::notDetermined;
}

void AppSettingsContext::requestBluetoothPermission() {
    if (m_bridge) {
        m_bridge->requestBluetoothPermission();
    }
}

kit::Subscription AppSettingsContext::observeBluetooth(std::function<void()> changed) {
    // Without the bridge the subscription is empty and `changed` is never called.
    return m_bridge ? m_bridge->observeBluetoothStatus(std::move(changed)) : kit::Subscription();
}

bool AppSettingsContext::focusHasRichIdentity() const {
    return m_focus && m_focus->hasRichIdentity();
}

// The Desk pane.
void AppSettingsContext::relayoutWidgets() {
    if (m_notchController) {
        m_notchController->relayoutWidgets();
    }
}

std::optional<double> AppSettingsContext::mainScreenWidth() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The full width of the primary screen in Qt's device-independent pixels, panels included;
    // nullopt when Qt has no screen at all.
    return screen ? std::optional<double>(screen->geometry().width()) : std::nullopt;
}

// Quick Apps, Buddy and Reminders panes. The application connects them before the window can open.
services::QuickAppsService& AppSettingsContext::quickApps() {
    // The result is a reference, so there is no neutral answer to fall back on: the group must be
    // connected before this call, whereas refreshQuickApps() may come earlier and then does
    // nothing.
    assert(m_appsPanes);
    return m_appsPanes->hub.quickAppsService();
}

const platform::ApplicationCatalog& AppSettingsContext::applicationCatalog() const {
    assert(m_appsPanes);
    return m_appsPanes->catalog;
}

void AppSettingsContext::refreshQuickApps() {
    if (m_appsPanes) {
        m_appsPanes->hub.refreshQuickApps();
    }
}

void AppSettingsContext::refreshBuddies() {
    if (m_appsPanes) {
        m_appsPanes->buddies.refresh();
    }
}

LiveBuddyDirector* AppSettingsContext::buddyDirector() {
    return m_appsPanes ? &m_appsPanes->director : nullptr;
}

kit::Date AppSettingsContext::now() const {
    // Before the group is connected this is a default-constructed date, not the current time.
    return m_appsPanes ? m_appsPanes->clock.now() : kit::Date();
}

// Calendar, Shortcuts and Clipboard panes. Before the sources are given (never in the running
// application) there is no access, nothing to list and nothing to change.

services::CalendarAccess AppSettingsContext::calendarAccess() const {
    return m_information ? m_information->bridge.calendar().access()
                         : services::CalendarAccess::notDetermined;
}

std::vector<services::CalendarSource> AppSettingsContext::calendars() const {
    return m_information ? m_information->bridge.calendar().calendars()
                         : std::vector<services::CalendarSource>{};
}

std::optional<kit::Date> AppSettingsContext::calendarLastRefresh() const {
    return m_information ? m_information->bridge.calendar().lastRefresh() : std::nullopt;
}

kit::Subscription AppSettingsContext::observeCalendar(std::function<void()> changed) {
    if (!m_information) {
        return {};
    }
    services::CalendarService& calendar = m_information->bridge.calendar();
    auto shared = std::make_shared<std::function<void()>>(std::move(changed));
    const auto call = [shared] { (*shared)(); };
    // Three signals lead to one callback, so an update that emits two of them calls `changed`
    // twice; the observer should read the state afresh and not count calls.
    const QMetaObject::Connection connections[] = {
        QObject::connect(&calendar, &services::CalendarService::accessChanged, &calendar, call),
        QObject::connect(&calendar, &services::CalendarService::calendarsChanged, &calendar, call),
        QObject::connect(&calendar, &services::CalendarService::lastRefreshChanged, &calendar, call),
    };
    return kit::Subscription([a = connections[0], b = connections[1], c = connections[2]] {
        QObject::disconnect(a);
        QObject::disconnect(b);
        QObject::disconnect(c);
    });
}

void AppSettingsContext::startCalendar() {
    if (m_information) {
        m_information->bridge.calendar().start();
    }
}

void AppSettingsContext::openCalendarSettings() {
    // The opener can be unset even when the group has been given, so it has its own test.
    if (m_information && m_information->openCalendarSettings) {
        m_information->openCalendarSettings();
    }
}

void AppSettingsContext::applyCalendarFilter() {
    if (m_information) {
        m_information->bridge.applyCalendarFilter();
    }
}

void AppSettingsContext::refreshCalendar() {
    if (m_information) {
        m_information->bridge.calendar().refresh(true);
        m_information->bridge.checkUpcomingEvent();
    }
}

QString AppSettingsContext::shortcutsFolder() const {
    return m_information ? m_information->hub.shortcutsService().folder() : QString();
}

void AppSettingsContext::openShortcutsFolder() {
    const QString folder = shortcutsFolder();
    // The folder is empty when the sources are not there yet, and an empty path would make only an
    // empty URL.
    if (!folder.isEmpty()) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    }
}

bool AppSettingsContext::canListShortcuts() const {
    return m_information && m_information->hub.shortcutsService().canList();
}

void AppSettingsContext::listShortcuts(std::function<void(QStringList)> done) {
    if (m_information) {
        m_information->hub.shortcutsService().available(std::move(done));
    } else {
        // Answered with an empty list before this function returns, so a caller waiting for the
        // list is not left without one. Callers must therefore be ready for `done` to run during
        // the call.
        done({});
    }
}

AppSettingsContext::~AppSettingsContext() {
    // These connections have the hub or the repository as their context while their lambdas
    // capture this object. Qt would not end them when this object goes, and a later signal would
    // then reach a destroyed object.
    for (const auto& watch : m_recordWatches) {
        QObject::disconnect(watch);
    }
}

void AppSettingsContext::connectInformationPanes(InformationPanes sources) {
    m_information.emplace(std::move(sources));
    // Taken from the stored group, since `sources` has just been moved from.
    RudaHub& hub = m_information->hub;
    // The loop needs signals of one signature, because the braced list deduces a single
    // pointer-to-member type. They feed the shared signal because shortcutsNotice() is made from
    // the hub's state. Each call of this function adds three watches and drops none, so a second
    // call with the same hub would announce every change twice.
    for (const auto signal :
         {&RudaHub::servicesChanged, &RudaHub::storeProblemChanged, &RudaHub::savingNoticeChanged}) {
        m_recordWatches.push_back(
            QObject::connect(&hub, signal, &hub, [this] { m_chosenShortcutsChanged.send(); }));
    }
}

void AppSettingsContext::repositoryOpened(sync::RudaRepository& repository) {
    // Borrowed, not owned: the repository must stay alive for as long as the panes may ask for
    // shortcuts.
    m_repository = &repository;
    m_recordWatches.push_back(QObject::connect(&repository, &sync::RudaRepository::shortcutsChanged,
                                               &repository, [this] { m_chosenShortcutsChanged.send(); }));
    // Sent by hand because observers may have read the empty list given before the repository was
    // there, and shortcutsChanged speaks only of changes from now on.
    m_chosenShortcutsChanged.send();
}

QString AppSettingsContext::shortcutsNotice() const {
    if (!m_information) {
        return {};
    }
    // The pane may learn of the repository before the Desk's hub does.
    if (!m_repository) {
        // With no repository here, the hub's account of the records comes first and hides the
        // saving notice; an empty one falls through to it. Once the repository is known, a hub
        // that has not caught up is no longer asked.
        const RudaHub& hub = m_information->hub;
        const QString notice = recordsNotice(hub.repository() != nullptr, hub.storeProblem());
        if (!notice.isEmpty()) {
            return notice;
        }
    }
    return m_information->hub.savingNotice(sync::RecordKind::shortcut);
}

std::vector<sync::ShortcutSnapshot> AppSettingsContext::chosenShortcuts() const {
    return m_repository ? m_repository->shortcuts() : std::vector<sync::ShortcutSnapshot>{};
}

kit::Subscription AppSettingsContext::observeChosenShortcuts(std::function<void()> changed) {
    return m_chosenShortcutsChanged.connect(std::move(changed));
}

bool AppSettingsContext::addShortcut(const QString& name, const QString& symbol) {
    if (!m_repository) {
        // False means that there is no repository yet. True means only that the repository was
        // given the shortcut; the outcome of the save is not looked at here.
        return false;
    }
    m_repository->addShortcut(name, symbol);
    // Reloaded after the change, so that the list chosenShortcuts() returns is read again with the
    // new record; removeShortcut() keeps the same order.
    m_repository->reloadFromStore();
    return true;
}

void AppSettingsContext::removeShortcut(kit::Uuid id) {
    if (m_repository) {
        m_repository->removeShortcut(id);
        m_repository->reloadFromStore();
    }
}

void AppSettingsContext::forgetClipboardOnDisk() {
    if (m_information) {
        m_information->hub.clipboardService().forgetOnDisk();
    }
}

void AppSettingsContext::clearClipboard() {
    if (m_information) {
        m_information->hub.clipboardService().clear();
    }
}

// General and About panes. Before the sources are given there is no notch to rebuild, nothing to
// sync and no updater.

void AppSettingsContext::rebuildNotch() {
    if (m_generalAndAbout) {
        m_generalAndAbout->controller.rebuild();
    }
}

std::string AppSettingsContext::notchGeometryReport() const {
    // An empty report means that the controller has not been given yet.
    return m_generalAndAbout ? geometryReport(m_generalAndAbout->controller) : std::string();
}

sync::SyncCoordinator* AppSettingsContext::syncCoordinator() {
    // The pointer is borrowed and null until the group is given, so callers must test it, as with
    // updateService() below.
    return m_generalAndAbout ? &m_generalAndAbout->sync : nullptr;
}

services::UpdateService* AppSettingsContext::updateService() {
    return m_generalAndAbout ? &m_generalAndAbout->updates : nullptr;
}

void AppSettingsContext::showWelcome() {
    if (m_generalAndAbout) {
        // Posted as a notice, so this class needs no reference to the onboarding flow's object,
        // only the notice's name.
        m_generalAndAbout->notifications.post(std::string(OnboardingFlow::showWelcomeNotification));
    }
}

} // namespace vumo::app
