#pragma once

#include <QUrl>

#include <optional>

namespace vumo::services {
struct CalendarEvent;
}

namespace vumo::app {

// What opening an event shows: its meeting when links are detected and it has one, else the event in
// the calendar application (an `ical:` link by its start); none when no link can be made.
std::optional<QUrl> calendarEventLink(const services::CalendarEvent& event, bool detectMeetingLinks);

} // namespace vumo::app
