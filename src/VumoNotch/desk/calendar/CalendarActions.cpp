/*
 * Carries out the calendar widget's requests through the hub, looking up service, settings and
 * desktop at each call instead of keeping them.
 */
#include "VumoNotch/desk/calendar/CalendarActions.h"

#include "VumoKit/settings/SettingsStore.h"
#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/desk/RudaDesktop.h"
#include "VumoNotch/desk/RudaHub.h"
#include "VumoNotch/desk/calendar/CalendarAccessRequest.h"
#include "VumoNotch/desk/calendar/CalendarEventLink.h"

namespace vumo::app {

void CalendarActions::requestCalendarAccess() {
    // The qualifier picks the free function; the bare name would find this method.
    app::requestCalendarAccess(m_desk.hub().calendarService(), m_desk.hub().desktop());
}

void CalendarActions::openCalendarSettings() {
    m_desk.hub().desktop().openCalendarSettings();
}

void CalendarActions::openCalendarEvent(const services::CalendarEvent& event) {
    // An event for which no link can be made opens nothing.
    if (const auto link = calendarEventLink(event, m_desk.hub().settings().detectMeetingLinks())) {
        m_desk.hub().desktop().openURL(*link);
    }
}

} // namespace vumo::app
