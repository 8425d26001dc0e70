#pragma once

namespace vumo::services {
class CalendarService;
}

namespace vumo::app {

class RudaDesktop;

// Asks for calendar access when it was never asked, and writes the outcome to the diagnostics log;
// otherwise the desktop's settings where the user changes it open. Without a calendar service
// nothing happens. The desktop must outlive the service.
void requestCalendarAccess(services::CalendarService* calendar, RudaDesktop& desktop);

} // namespace vumo::app
