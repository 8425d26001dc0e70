/*
 * Tells whether an event crosses local midnight by comparing dates, not duration.
 */
#include "VumoServices/calendar/CalendarEvent.h"

#include "VumoServices/calendar/LocalDays.h"

namespace vumo::services {

bool CalendarEvent::isMultiDay() const {
    return localDay(start) != localDay(end);
}

} // namespace vumo::services
