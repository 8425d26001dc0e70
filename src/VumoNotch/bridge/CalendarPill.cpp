/*
 * Builds the queued pill for a calendar event, keyed by the event's id so that different events
 * stay apart.
 */
#include "VumoNotch/bridge/CalendarPill.h"

#include "VumoNotch/bridge/PillParts.h"

#include <QString>

#include <cmath>
#include <string>

namespace vumo::app {

namespace {

std::string subtitle(kit::Date start, kit::Date now) {
    // Truncated before the test, so 330 seconds give 5.5 and read "in 5 min", while 59 seconds
    // give 0 and read "Starting now".
    const double minutes = std::trunc((start - now) / 60);
    // Written as a negation so that NaN lands here too, along with events already under way.
    if (!(minutes > 0)) {
        return "Starting now";
    }
    // Formatted from the double, so that no start however far away overflows an integer.
    return "in " + QString::number(minutes, 'f', 0).toStdString() + " min";
}

} // namespace

kit::ActivityPayloadFields calendarPill(const services::CalendarEvent& event, kit::Date now) {
    return {.kind = kit::ActivityKind::calendar,
            .priority = kit::ActivityPriority::queued,
            .dedupeKey = "calendar-" + event.id.toStdString(),
            .leading = pill::tinted("calendar", kit::TintName::sage),
            .title = event.title.toStdString(),
            .subtitle = subtitle(event.start, now),
            .trailing = kit::trailing::None{},
            .duration = 6,
            .interaction = kit::interaction::OpenRuda{kit::RudaTab::ruda}};
}

} // namespace vumo::app
