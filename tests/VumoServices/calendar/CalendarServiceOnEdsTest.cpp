// The calendar service reading a private evolution-data-server: what a calendar file holds reaches
// `calendars` and `events` with their meeting links, and a change to the file reaches them while the
// service runs and not after it stopped.
#include "VumoKit/fake/ManualClock.h"
#include "VumoPlatform/calendar/linux/EdsEventStore.h"
#include "VumoPlatform/files/AtomicFile.h"
#include "VumoPlatform/runtime/fake/ManualScheduler.h"
#include "VumoServices/calendar/CalendarService.h"
#include "support/EdsCalendars.h"
#include "support/WaitUntil.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace vumo;
using services::CalendarEvent;

namespace {

// Floating times are read in the user's zone; it is pinned before anything reads it.
const bool zonePinned = test::pinBerlinTimeZone();

// A weekly standup across the change to summer time on 2026-03-29 with one date excluded, a planning
// meeting and a floating retro; a meeting link in the location, the notes and the event's own link.
QByteArray workCalendar(const char* planningTitle) {
    return QByteArray(R"(BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//Vumo tests//EN
)") + test::berlinTimeZone +
           QByteArray(R"(BEGIN:VEVENT
UID:standup
DTSTAMP:20260101T000000Z
DTSTART;TZID=Europe/Berlin:20260316T090000
DTEND;TZID=Europe/Berlin:20260316T093000
RRULE:FREQ=WEEKLY;COUNT=4
EXDATE;TZID=Europe/Berlin:20260323T090000
SUMMARY:Standup
LOCATION:Dial in: https://zoom.us/j/123456789).
END:VEVENT
BEGIN:VEVENT
UID:planning
DTSTAMP:20260101T000000Z
DTSTART:20260326T130000Z
DTEND:20260326T140000Z
SUMMARY:)") +
           planningTitle + R"(
DESCRIPTION:Join https://meet.google.com/abc-defg-hij?pli=1
END:VEVENT
BEGIN:VEVENT
UID:retro
DTSTAMP:20260101T000000Z
DTSTART:20260327T150000
DTEND:20260327T160000
SUMMARY:Retro
URL:https://teams.microsoft.com/l/meetup-join/19%3ameeting
END:VEVENT
END:VCALENDAR
)";
}

kit::Date at(const char* iso) {
    return *kit::Date::fromIso8601(iso);
}

class CalendarServiceOnEds : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(zonePinned);
        ASSERT_TRUE(m_runtime.exists()) << "VUMO_TEST_RUNTIME is not set";
        rewrite("Planning");
        ASSERT_TRUE(m_calendars.addLocalCalendar(QStringLiteral("vumo-work"), QStringLiteral("Work"), file(),
                                                 QStringLiteral("#aabbcc")));
    }

    QString file() const { return m_runtime.filePath(QStringLiteral("work.ics")); }

    // Another program rewriting the file: a new file renamed over the old one, with a modification
    // time of its own, since the store compares them in whole seconds.
    void rewrite(const char* planningTitle) {
        ASSERT_TRUE(platform::writeFileAtomically(file(), workCalendar(planningTitle)));
        QFile written(file());
        ASSERT_TRUE(written.open(QIODevice::ReadWrite));
        ASSERT_TRUE(written.setFileTime(QDateTime::currentDateTime().addSecs(60 * ++m_rewrites),
                                        QFileDevice::FileModificationTime));
    }

    QStringList titles() const {
        QStringList result;
        for (const CalendarEvent& event : m_service.events()) {
            result.append(event.title);
        }
        return result;
    }

    QDir m_runtime{qEnvironmentVariable("VUMO_TEST_RUNTIME")};
    test::EdsCalendars m_calendars;
    platform::EdsEventStore m_store;
    // Wednesday 2026-03-25, 11:00 in Berlin: the default window runs from the 18th to the 1st of April.
    kit::ManualClock m_clock{at("2026-03-25T10:00:00Z")};
    platform::ManualScheduler m_scheduler{m_clock};
    services::CalendarService m_service{m_store, m_clock, m_scheduler};
    int m_rewrites = 0;
};

TEST_F(CalendarServiceOnEds, TheStoresEventsArriveWithTheirMeetingLinksAndFollowChangesUntilStopped) {
    ASSERT_EQ(m_service.access(), services::CalendarAccess::granted);
    m_service.start();
    // The calendar added a moment ago may still be announced by the store, and the refresh it brings
    // replaces the first: wait for the events rather than for the start.
    ASSERT_TRUE(test::waitUntil([&] { return titles().size() == 3; })) << titles().join(", ").toStdString();

    // The fresh store's own calendars stand beside the test's, in title order.
    QStringList calendarTitles;
    for (const auto& calendar : m_service.calendars()) {
        calendarTitles.append(calendar.title);
        if (calendar.id == QLatin1String("vumo-work")) {
            EXPECT_NEAR(calendar.red, 0xaa / 255.0, 1e-6);
            EXPECT_NEAR(calendar.blue, 0xcc / 255.0, 1e-6);
        }
    }
    EXPECT_TRUE(calendarTitles.contains(QStringLiteral("Work"))) << calendarTitles.join(", ").toStdString();
    EXPECT_TRUE(calendarTitles.contains(QStringLiteral("Personal")));
    QStringList sorted = calendarTitles;
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(calendarTitles, sorted);

    // The standup of the 23rd is excluded and the one of the 16th lies before the window; after the
    // change to summer time 09:00 in Berlin is 07:00 UTC.
    ASSERT_EQ(titles(),
              (QStringList{QStringLiteral("Planning"), QStringLiteral("Retro"), QStringLiteral("Standup")}));
    const auto& events = m_service.events();
    EXPECT_EQ(events[0].meetingURL, QUrl(QStringLiteral("https://meet.google.com/abc-defg-hij")));
    EXPECT_EQ(events[1].start, at("2026-03-27T14:00:00Z"));
    EXPECT_EQ(events[1].meetingURL,
              QUrl(QStringLiteral("https://teams.microsoft.com/l/meetup-join/19%3ameeting")));
    EXPECT_EQ(events[2].start, at("2026-03-30T07:00:00Z"));
    EXPECT_EQ(events[2].location, QStringLiteral("Dial in: https://zoom.us/j/123456789)."));
    EXPECT_EQ(events[2].meetingURL, QUrl(QStringLiteral("https://zoom.us/j/123456789")));
    EXPECT_EQ(events[2].calendarID, QStringLiteral("vumo-work"));

    rewrite("Planning, moved");
    EXPECT_TRUE(test::waitUntil([&] { return titles().contains(QStringLiteral("Planning, moved")); }))
        << titles().join(", ").toStdString();

    m_service.stop();
    rewrite("Planning, after stop");
    // The store answers a rewrite within a second or two; three seconds of quiet mean nothing came.
    EXPECT_FALSE(
        test::waitUntil([&] { return titles().contains(QStringLiteral("Planning, after stop")); }, 3000));
    m_scheduler.advance(services::CalendarService::refreshInterval * 2);
    EXPECT_FALSE(
        test::waitUntil([&] { return titles().contains(QStringLiteral("Planning, after stop")); }, 1000));
}

} // namespace
