#include "VumoNotch/shell/DesktopRudaLinks.h"

#include "VumoNotch/shell/permissions/DesktopPermissions.h"
#include "VumoPlatform/diagnostics/DiagnosticsLog.h"
#include "VumoPlatform/workspace/linux/CalendarApplication.h"

#include <QDesktopServices>
#include <QUrl>

namespace vumo::app {

void DesktopRudaLinks::openURL(const QUrl& url) {
    if (url.scheme() == QLatin1String("ical")) {
        platform::openCalendarLink(url);
    } else {
        QDesktopServices::openUrl(url);
    }
}

void DesktopRudaLinks::openCalendarSettings() {
    m_permissions.openSettings(Permission::calendar);
}

void DesktopRudaLinks::diagnostic(const QString& line) {
    m_log.write(line);
}

} // namespace vumo::app
