#pragma once

#include "VumoKit/settings/SettingsStore.h"
#include "VumoNotch/settings/SettingsContext.h"
#include "VumoNotch/settings/fake/RecordingFilePicker.h"
#include "VumoPlatform/runtime/fake/ManualSerialQueue.h"
#include "VumoPlatform/workspace/fake/FakeApplicationCatalog.h"
#include "VumoServices/quickapps/QuickAppsService.h"

#include <QTemporaryDir>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vumo::app {

// A settings context over a given store whose facts are fields and whose operations are recorded: every
// group at once, so that one serves a pane model whatever parts it takes.
class RecordingSettingsContext : public SettingsContext {
public:
    explicit RecordingSettingsContext(kit::SettingsStore& store,
                                      services::BuildProfile profile = services::BuildProfile(false))
        : store(store), buildProfile(profile) {}

    kit::SettingsStore& settings() override { return store; }
    services::BuildProfile profile() const override { return buildProfile; }
    // The activity panes.
    bool hasAccessibility() const override { return accessibility; }
    void requestAccessibility() override { calls.push_back("request accessibility"); }
    void setReplacesSystemHUDs(bool on) override {
        calls.push_back(on ? "replace system HUDs" : "keep system HUDs");
    }

    kit::SettingsStore& store;
    services::BuildProfile buildProfile;
    bool accessibility = true;
    std::vector<std::string> calls;

    // Sound and Display panes.
    bool brightnessAvailable() const override { return brightness; }
    bool brightness = true;
    // Now Playing, iPhone Activities and Idle & Lock panes.
    bool isUniversalNowPlaying() const override { return universalNowPlaying; }
    bool hasScreenRecording() const override { return screenRecording; }
    void requestScreenRecording() override { calls.push_back("request screen recording"); }
    void applyMirroredActivities() override {
        calls.push_back(store.mirroredActivitiesEnabled() ? "start mirroring" : "stop mirroring");
    }
    bool isKeepingAwake() const override { return keepingAwake; }
    std::optional<kit::Date> keepAwakeUntil() const override { return awakeUntil; }
    void toggleKeepAwake() override { calls.push_back("toggle keep-awake"); }
    kit::Subscription observeKeepAwake(std::function<void()> changed) override {
        return keepAwakeChanged.connect(std::move(changed));
    }
    // Changes what keep-awake reports and tells the observers, as the service does.
    void setKeepAwake(bool on, std::optional<kit::Date> until = std::nullopt) {
        keepingAwake = on;
        awakeUntil = until;
        keepAwakeChanged.send();
    }

    bool universalNowPlaying = true;
    bool screenRecording = true;
    bool keepingAwake = false;
    std::optional<kit::Date> awakeUntil;
    kit::Signal<> keepAwakeChanged;
    // The Connectivity and Focus panes.
    platform::BluetoothAuthorization bluetoothAuthorization() const override { return bluetooth; }
    void requestBluetoothPermission() override { calls.push_back("request bluetooth"); }
    kit::Subscription observeBluetooth(std::function<void()> changed) override {
        return bluetoothChanged.connect(std::move(changed));
    }
    bool focusHasRichIdentity() const override { return richFocusIdentity; }
    // Sets the authorisation and tells the observers, as Bluetooth starting or stopping does.
    void changeBluetooth(platform::BluetoothAuthorization authorization) {
        bluetooth = authorization;
        bluetoothChanged.send();
    }

    platform::BluetoothAuthorization bluetooth = platform::BluetoothAuthorization::allowedAlways;
    bool richFocusIdentity = true;
    kit::Signal<> bluetoothChanged;
    // The Desk pane.
    void relayoutWidgets() override { calls.push_back("relayout widgets"); }
    std::optional<double> mainScreenWidth() const override { return screenWidth; }

    std::optional<double> screenWidth = 1512;

    // Quick Apps, Buddy and Reminders panes. The quick apps list lives in a folder of its own, made
    // when first asked for; the scan queue runs only when the test says.
    services::QuickAppsService& quickApps() override {
        if (!quickAppsList) {
            quickAppsFolder = std::make_unique<QTemporaryDir>();
            quickAppsList = std::make_unique<services::QuickAppsService>(catalog, quickAppsFolder->path());
        }
        return *quickAppsList;
    }
    const platform::ApplicationCatalog& applicationCatalog() const override { return catalog; }
    platform::SerialQueue& applicationScanQueue() override { return scanQueue; }
    void refreshQuickApps() override { calls.push_back("refresh quick apps"); }
    FilePicker& filePicker() override { return picker; }
    void refreshBuddies() override { calls.push_back("refresh buddies"); }
    LiveBuddyDirector* buddyDirector() override { return director; }
    kit::Date now() const override { return clockNow; }

    platform::FakeApplicationCatalog catalog;
    platform::ManualSerialQueue scanQueue;
    RecordingFilePicker picker;
    LiveBuddyDirector* director = nullptr;
    kit::Date clockNow;
    std::unique_ptr<QTemporaryDir> quickAppsFolder;
    std::unique_ptr<services::QuickAppsService> quickAppsList;

    // Calendar, Shortcuts and Clipboard panes. Listings wait in `listings` until the test answers
    // them, in any order; additions and removals change `chosen` as the repository would.
    services::CalendarAccess calendarAccess() const override { return access; }
    std::vector<services::CalendarSource> calendars() const override { return calendarList; }
    std::optional<kit::Date> calendarLastRefresh() const override { return lastRefresh; }
    kit::Subscription observeCalendar(std::function<void()> changed) override {
        return calendarChanged.connect(std::move(changed));
    }
    void startCalendar() override { calls.push_back("start calendar"); }
    void openCalendarSettings() override { calls.push_back("open calendar settings"); }
    void applyCalendarFilter() override { calls.push_back("apply calendar filter"); }
    void refreshCalendar() override { calls.push_back("refresh calendar"); }
    QString shortcutsFolder() const override { return shortcutsLocation; }
    void openShortcutsFolder() override { calls.push_back("open shortcuts folder"); }
    bool canListShortcuts() const override { return shortcutsListable; }
    void listShortcuts(std::function<void(QStringList)> done) override {
        listings.push_back(std::move(done));
    }
    std::vector<sync::ShortcutSnapshot> chosenShortcuts() const override { return chosen; }
    kit::Subscription observeChosenShortcuts(std::function<void()> changed) override {
        return chosenChanged.connect(std::move(changed));
    }
    QString shortcutsNotice() const override { return recordsNotice; }
    bool addShortcut(const QString& name, const QString& symbol) override {
        calls.push_back("add shortcut " + name.toStdString() + " " + symbol.toStdString());
        if (!recordsNotice.isEmpty()) {
            return false;
        }
        chosen.push_back({kit::Uuid::random(), name, std::nullopt, symbol, std::nullopt});
        chosenChanged.send();
        return true;
    }
    void removeShortcut(kit::Uuid id) override {
        calls.push_back("remove shortcut");
        std::erase_if(chosen, [id](const sync::ShortcutSnapshot& entry) { return entry.id == id; });
        chosenChanged.send();
    }
    void forgetClipboardOnDisk() override { calls.push_back("forget clipboard on disk"); }
    void clearClipboard() override { calls.push_back("clear clipboard"); }

    // Sets the calendar state and tells the observers, as the service does.
    void changeCalendar(services::CalendarAccess newAccess, std::vector<services::CalendarSource> list,
                        std::optional<kit::Date> refreshed = std::nullopt) {
        access = newAccess;
        calendarList = std::move(list);
        lastRefresh = refreshed;
        calendarChanged.send();
    }
    // Answers the listing asked for `index`-th (from 0) with `names`.
    void answerListing(std::size_t index, const QStringList& names) {
        auto done = std::exchange(listings.at(index), nullptr);
        if (done) {
            done(names);
        }
    }

    services::CalendarAccess access = services::CalendarAccess::granted;
    std::vector<services::CalendarSource> calendarList;
    std::optional<kit::Date> lastRefresh;
    kit::Signal<> calendarChanged;
    bool shortcutsListable = true;
    QString shortcutsLocation;
    std::vector<std::function<void(QStringList)>> listings;
    std::vector<sync::ShortcutSnapshot> chosen;
    // What the store says instead of taking entries; while it says anything, none is taken.
    QString recordsNotice;
    kit::Signal<> chosenChanged;
    // General and About panes.
    void rebuildNotch() override {
        calls.push_back("rebuild notch");
        ++rebuilds;
    }
    std::string notchGeometryReport() const override {
        ++geometryReads;
        return geometryReport ? geometryReport(rebuilds) : std::string();
    }
    sync::SyncCoordinator* syncCoordinator() override { return coordinator; }
    services::UpdateService* updateService() override { return updates; }
    void showWelcome() override { calls.push_back("show welcome"); }

    int rebuilds = 0;
    mutable int geometryReads = 0;
    // The report after so many rebuilds; an empty one when not set.
    std::function<std::string(int rebuilds)> geometryReport;
    sync::SyncCoordinator* coordinator = nullptr;
    services::UpdateService* updates = nullptr;
};

} // namespace vumo::app
