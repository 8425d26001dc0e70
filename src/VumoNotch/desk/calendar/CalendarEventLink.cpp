/*
 * Picks the link that opens an event: its meeting's, or an ical link built from its start.
 */
#include "VumoNotch/desk/calendar/CalendarEventLink.h"

#include "VumoKit/support/SaturatingCast.h"
#include "VumoServices/calendar/CalendarEvent.h"

#include <cmath>

namespace vumo::app {

std::optional<QUrl> calendarEventLink(const services::CalendarEvent& event, bool detectMeetingLinks) {
    if (detectMeetingLinks && event.meetingURL) {
        return *event.meetingURL;
    }
    // The fraction is dropped toward zero and the cast saturates, so a far-off start cannot
    // overflow.
    const auto seconds = kit::saturatingInt64(std::trunc(event.start.secondsSinceReferenceDate()));
    QUrl url(QStringLiteral("ical://ekevent/") + QString::number(seconds), QUrl::StrictMode);
    if (!url.isValid()) {
        return std::nullopt;
    }
    return url;
}

} // namespace vumo::app
