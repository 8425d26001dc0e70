#pragma once

#include "VumoKit/support/Date.h"
#include "VumoKit/support/Signal.h"
#include "VumoKit/support/Uuid.h"
#include "VumoServices/calendar/CalendarAccess.h"
#include "VumoServices/calendar/CalendarSource.h"
#include "VumoSync/repository/Snapshots.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace vumo::app {

// The calendar, the shortcuts and the clipboard history behind the Calendar, Shortcuts and Clipboard
// panes. Facts are read when asked, never kept. Main thread.
class InformationPanesContext {
public:
    virtual ~InformationPanesContext() = default;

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
};

} // namespace vumo::app
