#pragma once

#include "VumoKit/support/Date.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

namespace vumo::platform {

// The desktop's calendar store, as the calendar service reads it: its calendars, the events of a
// span of time in chosen calendars, and a notice when anything in it changes. Main thread: every
// call returns at once, and every answer and notice arrives later on the main thread.
class EventStore {
public:
    // Whether this application may read the user's events.
    enum class Authorization {
        notDetermined,
        restricted,
        denied,
        fullAccess,
        writeOnly,
    };

    struct Calendar {
        QString id;
        QString title;
        // The calendar's colour as the store keeps it ("#rrggbb" and the like); none when it has none.
        std::optional<QString> color;

        friend bool operator==(const Calendar&, const Calendar&) = default;
    };

    // One event, or one occurrence of a recurring event, as the store gives it.
    struct Event {
        std::optional<kit::Date> start;
        std::optional<kit::Date> end;
        // Stable for as long as the event exists; one occurrence of a recurring event has its own.
        std::optional<QString> eventIdentifier;
        QString calendarItemIdentifier;
        // None when the event belongs to no calendar.
        std::optional<QString> calendarId;
        std::optional<QString> title;
        bool isAllDay = false;
        std::optional<QString> location;
        std::optional<QUrl> url;
        std::optional<QString> notes;

        friend bool operator==(const Event&, const Event&) = default;
    };

    // What one fetch reads.
    struct Query {
        // Drop cached state and ask calendars that can to re-sync their accounts first; the fetch does
        // not wait for the re-sync, whose changes arrive through the change notice.
        bool hard = false;
        // The calendars whose events are read: every calendar when empty; identifiers that name no
        // calendar are ignored.
        QStringList calendarIds;
        // The events overlapping [start, end); none reads calendars only.
        std::optional<std::pair<kit::Date, kit::Date>> window;
    };

    struct Snapshot {
        // Every calendar of the store, in the store's order.
        std::vector<Calendar> calendars;
        // The events of the chosen calendars in the window, in the store's order.
        std::vector<Event> events;
    };

    using FetchCompletion = std::function<void(Snapshot)>;
    using AccessCompletion = std::function<void(bool granted, std::optional<QString> error)>;

    virtual ~EventStore() = default;

    virtual Authorization authorizationStatus() const = 0;
    // Asks the user for full access to events; the completion says whether it was granted, or why the
    // request failed.
    virtual void requestFullAccess(AccessCompletion completion) = 0;

    // Reads the store; the completion gets the snapshot on the main thread.
    virtual void fetch(const Query& query, FetchCompletion completion) = 0;

    // Called on the main thread after anything in the store changed (calendars added, removed or
    // recoloured; events written by anyone); changes that come together give one call. Setting another
    // handler replaces the first; an empty one stops the notices.
    virtual void setChangeHandler(std::function<void()> handler) = 0;
};

} // namespace vumo::platform
