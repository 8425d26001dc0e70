#pragma once

#include "VumoKit/support/Date.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace vumo::services {

// A colour in sRGB, each component 0 … 1.
struct CalendarColor {
    double red = 0.5;
    double green = 0.5;
    double blue = 0.5;

    friend bool operator==(const CalendarColor&, const CalendarColor&) = default;
};

// One event (or occurrence) of the user's calendars, as the Desk and the pills show it.
struct CalendarEvent {
    QString id;
    // "Untitled" when the event has none; an empty title stays empty.
    QString title;
    kit::Date start;
    kit::Date end;
    bool isAllDay = false;
    // Trimmed; none when nothing remains.
    std::optional<QString> location;
    // None when the event belongs to no calendar.
    std::optional<CalendarColor> calendarColor;
    // Empty when the event belongs to no calendar.
    QString calendarID;
    std::optional<QUrl> meetingURL;

    // Whether start and end fall on different days of the user's time zone (ending at the next
    // midnight counts).
    bool isMultiDay() const;

    friend bool operator==(const CalendarEvent&, const CalendarEvent&) = default;
};

} // namespace vumo::services
