#pragma once

#include "VumoKit/support/Date.h"
#include "VumoServices/calendar/CalendarAccess.h"
#include "VumoServices/calendar/CalendarEvent.h"

#include <QLocale>
#include <QString>

#include <optional>

namespace vumo::app {

// What the calendar widget shows of the agenda: day headers, time labels, how a row looks and what
// stands in for the agenda while the events may not be read.
struct CalendarAgenda {
    enum class Look { upcoming, running, ended };

    // What the access state offers its button.
    enum class Action { none, requestAccess, openSettings };

    struct AccessContent {
        QString symbol;
        QString message;
        QString detail;
        QString actionTitle;
        Action action = Action::none;

        friend bool operator==(const AccessContent&, const AccessContent&) = default;
    };

    // The header of the day starting at `day`, upper-cased in `locale`: today, tomorrow and
    // yesterday are judged against `present` (the clock as the header is drawn), the weekday name
    // for two to six days ahead and the short date otherwise against `now` (the widget's clock), in
    // calendar days of the user's time zone.
    static QString dayLabel(kit::Date day, kit::Date now, kit::Date present,
                            const QLocale& locale = QLocale::system());
    static Look look(const services::CalendarEvent& event, kit::Date now);
    // "All day", "now", "now · 12m left", "09:30 · in 15m" or "09:30–10:15", the times in the user's
    // time zone.
    static QString timeLabel(const services::CalendarEvent& event, kit::Date now);
    // The empty or access state; none while the agenda itself shows.
    static std::optional<AccessContent> accessContent(services::CalendarAccess access, bool hasDays);
};

} // namespace vumo::app
