#pragma once

#include "VumoNotch/desk/RudaDesktop.h"

namespace vumo::platform {
class DiagnosticsLog;
}

namespace vumo::app {

class DesktopPermissions;

// The Desk's way to the desktop: its URL handler (and the calendar application for calendar links),
// the calendar privacy settings and the diagnostics log. Both must outlive it.
class DesktopRudaLinks final : public RudaDesktop {
public:
    DesktopRudaLinks(DesktopPermissions& permissions, const platform::DiagnosticsLog& log)
        : m_permissions(permissions), m_log(log) {}

    void openURL(const QUrl& url) override;
    void openCalendarSettings() override;
    void diagnostic(const QString& line) override;

private:
    DesktopPermissions& m_permissions;
    const platform::DiagnosticsLog& m_log;
};

} // namespace vumo::app
