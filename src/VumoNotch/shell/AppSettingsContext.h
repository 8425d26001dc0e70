#pragma once

#include "VumoNotch/settings/SettingsContext.h"
#include "VumoNotch/shell/DialogFilePicker.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"

#include <optional>
#include <vector>

namespace vumo::services {
class BrightnessService;
class EventTapService;
class IdleService;
class NowPlayingSource;
class FocusService;
} // namespace vumo::services

namespace vumo::kit {
class ClockSource;
class NotificationCenter;
} // namespace vumo::kit

namespace vumo::sync {
class RudaRepository;
}

namespace vumo::app {

class ActivityBridge;
class AppActions;
class NotchBuddies;
class NotchWindowController;
class PermissionStates;
class RudaHub;

// The settings window's road into the running application, every group of panes' part of it: the
// store and the edition, the key tap's trust and the menus' operations from the start, the rest from
// the sources each connect call gives. Everything given must outlive the context.
class AppSettingsContext final : public SettingsContext {
public:
    AppSettingsContext(kit::SettingsStore& settings, services::BuildProfile profile,
                       services::EventTapService& eventTap, AppActions& actions,
                       services::BrightnessService& brightness)
        : m_settings(settings), m_profile(profile), m_eventTap(eventTap), m_actions(actions),
          m_brightness(brightness) {}
    ~AppSettingsContext() override;

    // The core.
    kit::SettingsStore& settings() override { return m_settings; }
    services::BuildProfile profile() const override { return m_profile; }

private:
    kit::SettingsStore& m_settings;
    services::BuildProfile m_profile;

    // The activity panes: the key tap's trust and the menus' operations first.
public:
    bool hasAccessibility() const override;
    void requestAccessibility() override;
    void setReplacesSystemHUDs(bool on) override;

private:
    services::EventTapService& m_eventTap;
    AppActions& m_actions;

    // Sound and Display panes.
public:
    bool brightnessAvailable() const override;

private:
    services::BrightnessService& m_brightness;
    // Now Playing, iPhone Activities and Idle & Lock panes.
public:
    struct MediaAndIdle {
        ActivityBridge& bridge;
        services::IdleService& idle;
        PermissionStates& permissions;
        // None when the now-playing helper is missing.
        const services::NowPlayingSource* media = nullptr;
    };
    // Given once, right after construction; everything in it must outlive the context.
    void connectMediaAndIdle(MediaAndIdle sources) { m_mediaAndIdle.emplace(sources); }

    bool isUniversalNowPlaying() const override;
    bool hasScreenRecording() const override;
    void requestScreenRecording() override;
    void applyMirroredActivities() override;
    bool isKeepingAwake() const override;
    std::optional<kit::Date> keepAwakeUntil() const override;
    void toggleKeepAwake() override;
    kit::Subscription observeKeepAwake(std::function<void()> changed) override;

private:
    std::optional<MediaAndIdle> m_mediaAndIdle;

public:
    // The Connectivity and Focus panes: Bluetooth through the bridge, which owns its service, and the
    // Focus service's identity. Given once, before the window is first shown; both must outlive the
    // context.
    void connectActivityPanes(ActivityBridge& bridge, services::FocusService& focus) {
        m_bridge = &bridge;
        m_focus = &focus;
    }
    platform::BluetoothAuthorization bluetoothAuthorization() const override;
    void requestBluetoothPermission() override;
    kit::Subscription observeBluetooth(std::function<void()> changed) override;
    bool focusHasRichIdentity() const override;

private:
    ActivityBridge* m_bridge = nullptr;
    services::FocusService* m_focus = nullptr;

public:
    // The Desk pane: the controller re-packs the open Desks. Given once, before the
    // window is first shown; it must outlive the context.
    void connectRuda(NotchWindowController& controller) { m_notchController = &controller; }
    void relayoutWidgets() override;
    std::optional<double> mainScreenWidth() const override;

private:
    NotchWindowController* m_notchController = nullptr;

public:
    // Quick Apps, Buddy and Reminders panes: the Desk's hub, which holds the quick apps, the buddies
    // under the notches, the buddy's director and the clock. Given once, before the
    // window is first shown; all must outlive the context.
    struct AppsPanes {
        RudaHub& hub;
        NotchBuddies& buddies;
        const platform::ApplicationCatalog& catalog;
        LiveBuddyDirector& director;
        const kit::ClockSource& clock;
    };
    void connectAppsPanes(AppsPanes sources) { m_appsPanes.emplace(sources); }

    services::QuickAppsService& quickApps() override;
    const platform::ApplicationCatalog& applicationCatalog() const override;
    platform::SerialQueue& applicationScanQueue() override { return m_applicationScan; }
    void refreshQuickApps() override;
    FilePicker& filePicker() override { return m_filePicker; }
    void refreshBuddies() override;
    LiveBuddyDirector* buddyDirector() override;
    kit::Date now() const override;

private:
    std::optional<AppsPanes> m_appsPanes;
    platform::ThreadSerialQueue m_applicationScan{"application scan"};
    DialogFilePicker m_filePicker;

public:
    // Calendar, Shortcuts and Clipboard panes: the calendar through the bridge, the Shortcuts listing,
    // the clipboard history through the Desk's hub, the Desk's entries through the repository once
    // it is open. Given once, before the window is first shown; everything must outlive the context.
    struct InformationPanes {
        ActivityBridge& bridge;
        RudaHub& hub;
        // Opens the desktop's page where calendar access is given.
        std::function<void()> openCalendarSettings;
    };
    void connectInformationPanes(InformationPanes sources);
    // The record store is open; its repository must outlive the context.
    void repositoryOpened(sync::RudaRepository& repository);

    services::CalendarAccess calendarAccess() const override;
    std::vector<services::CalendarSource> calendars() const override;
    std::optional<kit::Date> calendarLastRefresh() const override;
    kit::Subscription observeCalendar(std::function<void()> changed) override;
    void startCalendar() override;
    void openCalendarSettings() override;
    void applyCalendarFilter() override;
    void refreshCalendar() override;
    QString shortcutsFolder() const override;
    void openShortcutsFolder() override;
    bool canListShortcuts() const override;
    void listShortcuts(std::function<void(QStringList)> done) override;
    std::vector<sync::ShortcutSnapshot> chosenShortcuts() const override;
    QString shortcutsNotice() const override;
    kit::Subscription observeChosenShortcuts(std::function<void()> changed) override;
    bool addShortcut(const QString& name, const QString& symbol) override;
    void removeShortcut(kit::Uuid id) override;
    void forgetClipboardOnDisk() override;
    void clearClipboard() override;

private:
    std::optional<InformationPanes> m_information;
    sync::RudaRepository* m_repository = nullptr;
    kit::Signal<> m_chosenShortcutsChanged;
    // On the hub and the repository, which outlive the context; cut when it goes.
    std::vector<QMetaObject::Connection> m_recordWatches;

public:
    // General and About panes: the notch's controller, the synced store's coordinator, updates and
    // where the welcome tour is asked for. Given once, before the window is first shown; everything
    // in it must outlive the context.
    struct GeneralAndAbout {
        class NotchWindowController& controller;
        sync::SyncCoordinator& sync;
        services::UpdateService& updates;
        kit::NotificationCenter& notifications;
    };
    void connectGeneralAndAbout(GeneralAndAbout sources) { m_generalAndAbout.emplace(sources); }
    void rebuildNotch() override;
    std::string notchGeometryReport() const override;
    sync::SyncCoordinator* syncCoordinator() override;
    services::UpdateService* updateService() override;
    void showWelcome() override;

private:
    std::optional<GeneralAndAbout> m_generalAndAbout;
};

} // namespace vumo::app
