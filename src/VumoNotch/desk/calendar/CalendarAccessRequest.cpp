/*
 * Routes a request for calendar access by the present state: only notDetermined starts the
 * service, whose callback logs the resulting access and error, while any other state, granted
 * included, opens the settings.
 */
#include "VumoNotch/desk/calendar/CalendarAccessRequest.h"

#include "VumoNotch/desk/RudaDesktop.h"
#include "VumoServices/calendar/CalendarService.h"

#include <QPointer>
#include <QString>

namespace vumo::app {

void requestCalendarAccess(services::CalendarService* calendar, RudaDesktop& desktop) {
    if (!calendar) {
        return;
    }
    if (calendar->access() != services::CalendarAccess::notDetermined) {
        desktop.openCalendarSettings();
        return;
    }
    // The answer may come after the screen that asked went; the line is still written.
    calendar->start([service = QPointer<services::CalendarService>(calendar), desktop = &desktop] {
        // The service may be gone when the callback runs; the QPointer is null then and nothing is
        // logged.
        if (!service) {
            return;
        }
        const auto access = kit::rawValue(service->access());
        desktop->diagnostic(QStringLiteral("calendar access after request: ") +
                            QString::fromUtf8(access.data(), static_cast<qsizetype>(access.size())) +
                            QStringLiteral(" error=") +
                            service->requestError().value_or(QStringLiteral("none")));
    });
}

} // namespace vumo::app
