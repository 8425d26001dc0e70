#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace vumo::test {

// Sets the process's time zone to Europe/Berlin for the object's lifetime, then puts back what was
// there. Berlin moves to summer time on 2026-03-29 at 02:00, so that day has 23 hours: a day taken
// as 24 hours or as a UTC day shows.
class BerlinTimeZone {
public:
    BerlinTimeZone() : m_wasSet(qEnvironmentVariableIsSet("TZ")), m_saved(qgetenv("TZ")) {
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }
    ~BerlinTimeZone() {
        if (m_wasSet) {
            qputenv("TZ", m_saved);
        } else {
            qunsetenv("TZ");
        }
        tzset();
    }
    BerlinTimeZone(const BerlinTimeZone&) = delete;
    BerlinTimeZone& operator=(const BerlinTimeZone&) = delete;

private:
    bool m_wasSet;
    QByteArray m_saved;
};

} // namespace vumo::test
