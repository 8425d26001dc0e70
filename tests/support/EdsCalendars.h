#pragma once

#include <QString>

#include <memory>

namespace vumo::test {

// Pins the process's time zone to Europe/Berlin, which changes to summer time on 2026-03-29, so that
// floating times and all-day dates read the same everywhere. Call before anything reads the zone.
bool pinBerlinTimeZone();

// Europe/Berlin as an .ics VTIMEZONE block, lines ending in "\n".
extern const char* const berlinTimeZone;

// Calendars in the private evolution-data-server of a test (`vumo-test-env --with=dbus,eds`), made and
// changed through its registry as a desktop's calendar application would.
class EdsCalendars {
public:
    // Connects to the registry; a failure of the running test when there is none.
    EdsCalendars();
    ~EdsCalendars();
    EdsCalendars(const EdsCalendars&) = delete;
    EdsCalendars& operator=(const EdsCalendars&) = delete;

    bool isConnected() const;
    // A local calendar over `file` (an .ics the test owns), with its colour ("#aabbcc") when given.
    // False, with a failure of the running test, when the registry refused it.
    bool addLocalCalendar(const QString& uid, const QString& title, const QString& file,
                          const QString& color = {}, bool enabled = true);
    // The registry itself, for changes a test makes beyond these (an `ESourceRegistry*`).
    void* registry() const;

private:
    struct Registry;
    std::unique_ptr<Registry> m_registry;
};

} // namespace vumo::test
