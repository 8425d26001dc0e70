#include "VumoServices/calendar/CalendarAccess.h"

namespace vumo::services {

CalendarAccess calendarAccess(platform::EventStore::Authorization authorization) {
    using Authorization = platform::EventStore::Authorization;
    switch (authorization) {
    case Authorization::notDetermined:
        return CalendarAccess::notDetermined;
    case Authorization::restricted:
        return CalendarAccess::restricted;
    case Authorization::denied:
        return CalendarAccess::denied;
    case Authorization::fullAccess:
        return CalendarAccess::granted;
    case Authorization::writeOnly:
        return CalendarAccess::writeOnly;
    }
    // A status this build does not know yet: ask again rather than assume.
    return CalendarAccess::notDetermined;
}

} // namespace vumo::services
