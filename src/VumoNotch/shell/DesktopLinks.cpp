/*
 * Sends a link to one of two openers by its scheme, which QUrl keeps in lower case, so `ICAL:`
 * matches too.
 */
#include "VumoNotch/shell/DesktopLinks.h"

#include "VumoPlatform/workspace/linux/CalendarApplication.h"

#include <QDesktopServices>
#include <QUrl>

namespace vumo::app {

void openDesktopURL(const QUrl& url) {
    if (url.scheme() == QLatin1String("ical")) {
        platform::openCalendarLink(url);
    } else {
        QDesktopServices::openUrl(url);
    }
}

} // namespace vumo::app
