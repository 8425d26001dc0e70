#pragma once

#include "VumoKit/support/Date.h"
#include "VumoKit/support/Signal.h"
#include "VumoKit/support/Uuid.h"
#include "VumoPlatform/bluetooth/BluetoothStack.h"
#include "VumoServices/calendar/CalendarAccess.h"
#include "VumoServices/calendar/CalendarSource.h"
#include "VumoServices/profile/BuildProfile.h"
#include "VumoSync/repository/Snapshots.h"

#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vumo::kit {
class SettingsStore;
}
namespace vumo::platform {
class ApplicationCatalog;
class SerialQueue;
} // namespace vumo::platform
namespace vumo::services {
class QuickAppsService;
class UpdateService;
} // namespace vumo::services
namespace vumo::sync {
class SyncCoordinator;
}
namespace vumo::app {
class FilePicker;
class LiveBuddyDirector;
} // namespace vumo::app

namespace vumo::app {

// Everything the settings window's panes reach the application through: the store, the edition, the
// facts they show and the operations behind their controls. Facts are read when asked, never kept.
// Main thread.
class SettingsContext {
public:
    virtual ~SettingsContext() = default;

    virtual kit::SettingsStore& settings() = 0;
    virtual services::BuildProfile profile() const = 0;

    // The key grab works, so the volume and brightness keys can be taken from the desktop.
    virtual bool hasAccessibility() const = 0;
    // Asks again; nothing in the sandboxed edition.
    virtual void requestAccessibility() = 0;
    // Replaces the desktop's volume and brightness displays, or stops: the same operation as the
    // status menu's entry.
    virtual void setReplacesSystemHUDs(bool on) = 0;

    // Sound and Display panes.
    // The display's brightness can be read, so the brightness pill can show.
    virtual bool brightnessAvailable() const = 0;
    // Now Playing, iPhone Activities and Idle & Lock panes.
    // The now-playing source follows every player, not only the ones it reads directly.
    virtual bool isUniversalNowPlaying() const = 0;
    // Captures of the screen are allowed; read without asking.
    virtual bool hasScreenRecording() const = 0;
    // Asks for screen capture as the permission's own request does, ignoring the answer.
    virtual void requestScreenRecording() = 0;
    // Starts or stops mirroring the phone's activities as their setting now says.
    virtual void applyMirroredActivities() = 0;
    virtual bool isKeepingAwake() const = 0;
    // The end of a timed keep-awake; none when it is off or has no end.
    virtual std::optional<kit::Date> keepAwakeUntil() const = 0;
    // Keep-awake off when it is on, else on for the chosen duration, with its pill.
    virtual void toggleKeepAwake() = 0;
    // Calls `changed` after each start, stop or end of keep-awake while the subscription is kept.
    [[nodiscard]] virtual kit::Subscription observeKeepAwake(std::function<void()> changed) = 0;
    // The Connectivity and Focus panes.
    // The system's Bluetooth authorisation, read without asking.
    virtual platform::BluetoothAuthorization bluetoothAuthorization() const = 0;
    // Asks for Bluetooth access; Bluetooth starts when it is granted.
    virtual void requestBluetoothPermission() = 0;
    // `changed` whenever Bluetooth starts or stops, until the subscription is dropped.
    [[nodiscard]] virtual kit::Subscription observeBluetooth(std::function<void()> changed) = 0;
    // The Focus source can tell which mode is on.
    virtual bool focusHasRichIdentity() const = 0;
    // The File Tray and Desk panes.
    // Packs every open Desk again from the settings as they are now.
    virtual void relayoutWidgets() = 0;
    // The main screen's width in points; none when there is no screen.
    virtual std::optional<double> mainScreenWidth() const = 0;

    // Quick Apps, Buddy and Reminders panes.
    // The application's one list of quick apps, and the catalogue its installed applications come from.
    virtual services::QuickAppsService& quickApps() = 0;
    virtual const platform::ApplicationCatalog& applicationCatalog() const = 0;
    // Where the installed applications are listed, away from the main thread.
    virtual platform::SerialQueue& applicationScanQueue() = 0;
    // Every notch shows the quick apps as the list now holds them.
    virtual void refreshQuickApps() = 0;
    // Asks the user for files in a modal dialog.
    virtual FilePicker& filePicker() = 0;
    // Every display's buddy placed, drawn, shown or hidden as its settings now say.
    virtual void refreshBuddies() = 0;
    // The buddy's director; none until the application has made one.
    virtual LiveBuddyDirector* buddyDirector() = 0;
    virtual kit::Date now() const = 0;

    // Calendar, Shortcuts and Clipboard panes.
    // The calendar service's state, read when asked.
    virtual services::CalendarAccess calendarAccess() const = 0;
    virtual std::vector<services::CalendarSource> calendars() const = 0;
    virtual std::optional<kit::Date> calendarLastRefresh() const = 0;
    // `changed` after every change of the access, the calendars or the last refresh, until the
    // subscription is dropped.
    [[nodiscard]] virtual kit::Subscription observeCalendar(std::function<void()> changed) = 0;
    // Asks for calendar access when it was never asked, and loads the calendars once it is granted.
    virtual void startCalendar() = 0;
    // The desktop's page where calendar access is given.
    virtual void openCalendarSettings() = 0;
    // Copies the calendar settings into the service's filter, which reads the events again.
    virtual void applyCalendarFilter() = 0;
    // Re-reads the calendars from their accounts, then announces an event that starts soon.
    virtual void refreshCalendar() = 0;
    // The folder the user puts their shortcuts in; empty while unknown.
    virtual QString shortcutsFolder() const = 0;
    // Shows that folder in the file manager.
    virtual void openShortcutsFolder() = 0;
    // The shortcuts tool can list the user's shortcuts.
    virtual bool canListShortcuts() const = 0;
    // The shortcuts' names, sorted, handed to `done` later on the main thread; empty on any failure.
    virtual void listShortcuts(std::function<void(QStringList)> done) = 0;
    // The synced Shortcuts entries of the Desk in their order; empty while no record store is open.
    virtual std::vector<sync::ShortcutSnapshot> chosenShortcuts() const = 0;
    // Why no entry is taken (the store opens, or was refused) or the last change is not kept yet, as
    // the Desk says it; empty otherwise.
    virtual QString shortcutsNotice() const = 0;
    // The entries or their notice changed.
    [[nodiscard]] virtual kit::Subscription observeChosenShortcuts(std::function<void()> changed) = 0;
    // Puts an entry on the Desk, or takes one off; nothing while no record store is open. Returns
    // whether the entry was taken.
    virtual bool addShortcut(const QString& name, const QString& symbol) = 0;
    virtual void removeShortcut(kit::Uuid id) = 0;
    // Deletes the stored clipboard history; the history in memory stays.
    virtual void forgetClipboardOnDisk() = 0;
    // Empties the clipboard history with its copied images, and every Desk's copy of it.
    virtual void clearClipboard() = 0;
    // General and About panes.
    // Measures every screen again with the notch-size corrections and resizes the panels.
    virtual void rebuildNotch() = 0;
    // The notch geometry measured on every screen that has a panel, one block of lines per screen.
    virtual std::string notchGeometryReport() const = 0;
    // The synced records' coordinator; none where the application has none.
    virtual sync::SyncCoordinator* syncCoordinator() = 0;
    // None where the application made no update service.
    virtual services::UpdateService* updateService() = 0;
    // Asks for the welcome tour, as the welcome notification does.
    virtual void showWelcome() = 0;
};

} // namespace vumo::app
