#pragma once

#include <QSet>
#include <QString>

namespace vumo::services {

// Which calendars and kinds of events the service reads.
struct CalendarFilter {
    // Identifiers of the calendars read; empty means every calendar.
    QSet<QString> visibleCalendars;
    int daysBehind = 7;
    // Today is always included.
    int daysAhead = 7;
    bool showPastEventsToday = false;
    bool showAllDayEvents = false;
    bool showMultiDayEvents = false;

    friend bool operator==(const CalendarFilter&, const CalendarFilter&) = default;
};

} // namespace vumo::services
