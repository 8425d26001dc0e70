#pragma once

class QString;
class QUrl;

namespace vumo::app {

// What the Desk's widgets ask of the desktop around the application. Main thread only.
class RudaDesktop {
public:
    virtual ~RudaDesktop() = default;

    // A web page, a meeting link or a calendar event (an `ical:` link, which no desktop opens by
    // itself).
    virtual void openURL(const QUrl& url) = 0;
    // The desktop's calendar privacy settings.
    virtual void openCalendarSettings() = 0;
    // One line for the diagnostics log, which drops it while the log is off.
    virtual void diagnostic(const QString& line) = 0;
};

} // namespace vumo::app
