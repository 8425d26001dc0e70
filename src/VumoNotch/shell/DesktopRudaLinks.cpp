/*
 * Hands each of the Desk's desktop requests to one helper, so its links take the same route by
 * scheme as links from pills.
 */
#include "VumoNotch/shell/DesktopRudaLinks.h"

#include "VumoNotch/shell/DesktopLinks.h"
#include "VumoNotch/shell/permissions/DesktopPermissions.h"
#include "VumoPlatform/diagnostics/DiagnosticsLog.h"

namespace vumo::app {

void DesktopRudaLinks::openURL(const QUrl& url) {
    openDesktopURL(url);
}

void DesktopRudaLinks::openCalendarSettings() {
    m_permissions.openSettings(Permission::calendar);
}

void DesktopRudaLinks::diagnostic(const QString& line) {
    m_log.write(line);
}

} // namespace vumo::app
