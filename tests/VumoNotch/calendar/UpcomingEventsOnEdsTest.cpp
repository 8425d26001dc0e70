// The upcoming-event pills over a private evolution-data-server: meetings read from a calendar file
// the desktop's store serves are each announced once in their lead window, also when they begin at
// the same minute.
#include "VumoNotch/ActivityBridgeRig.h"
#include "VumoPlatform/calendar/linux/EdsEventStore.h"
#include "VumoPlatform/files/AtomicFile.h"
#include "support/EdsCalendars.h"
#include "support/WaitUntil.h"

#include <QDir>

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace vumo;

namespace {

const bool zonePinned = test::pinBerlinTimeZone();

// Two meetings at 11:04 in Berlin and a third at 11:30, outside a five-minute lead at 11:00.
const QByteArray meetings = QByteArray(R"(BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//Vumo tests//EN
BEGIN:VEVENT
UID:standup
DTSTAMP:20260101T000000Z
DTSTART:20260325T100400Z
DTEND:20260325T103000Z
SUMMARY:Standup
END:VEVENT
BEGIN:VEVENT
UID:design
DTSTAMP:20260101T000000Z
DTSTART:20260325T100400Z
DTEND:20260325T110000Z
SUMMARY:Design review
END:VEVENT
BEGIN:VEVENT
UID:lunch
DTSTAMP:20260101T000000Z
DTSTART:20260325T103000Z
DTEND:20260325T113000Z
SUMMARY:Lunch
END:VEVENT
END:VCALENDAR
)");

QStringList announced(const app::rig::ActivityBridgeRig& rig) {
    return rig.logLines().filter(QStringLiteral("emit calendar "));
}

TEST(UpcomingEventsOnEds, MeetingsStartingTogetherAreEachAnnouncedOnceInTurn) {
    ASSERT_TRUE(zonePinned);
    const QDir runtime(qEnvironmentVariable("VUMO_TEST_RUNTIME"));
    ASSERT_TRUE(runtime.exists()) << "VUMO_TEST_RUNTIME is not set";
    const QString file = runtime.filePath(QStringLiteral("meetings.ics"));
    ASSERT_TRUE(platform::writeFileAtomically(file, meetings));
    test::EdsCalendars calendars;
    ASSERT_TRUE(
        calendars.addLocalCalendar(QStringLiteral("vumo-meetings"), QStringLiteral("Meetings"), file));

    platform::EdsEventStore store;
    app::rig::ActivityBridgeRig rig;
    rig.clock.set(*kit::Date::fromIso8601("2026-03-25T10:00:00Z"));
    rig.calendarStore = &store;
    rig.start();
    ASSERT_TRUE(test::waitUntil([&] { return rig.calendar->events().size() == 3; }));

    // The whole lead window, checked every 15 seconds as the application does.
    for (int check = 0; check < 16; ++check) {
        rig.bridge->checkUpcomingEvent();
        rig.clock.advance(15);
    }
    EXPECT_EQ(announced(rig).size(), 2) << announced(rig).join('\n').toStdString();
    ASSERT_TRUE(rig.coordinator.current());
    const std::string shown = rig.coordinator.current()->title().value_or("");
    ASSERT_EQ(rig.coordinator.queue().size(), 1u) << "the second meeting waits for the first pill";
    const std::string waiting = rig.coordinator.queue()[0].title().value_or("");
    EXPECT_EQ(std::set<std::string>({shown, waiting}), (std::set<std::string>{"Standup", "Design review"}));
}

} // namespace
