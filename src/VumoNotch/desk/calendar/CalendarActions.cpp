#include "VumoNotch/desk/calendar/CalendarActions.h"

#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/desk/RudaHub.h"

namespace vumo::app {

void CalendarActions::requestCalendarAccess() {
    m_desk.hub().requestCalendarAccess();
}

void CalendarActions::openCalendarSettings() {
    if (m_desk.hub().onOpenCalendarSettings) {
        m_desk.hub().onOpenCalendarSettings();
    }
}

void CalendarActions::openCalendarEvent(const services::CalendarEvent& event) {
    m_desk.hub().openCalendarEvent(event);
}

} // namespace vumo::app
