// The VumoNotch executable reading the desktop's calendars while evolution-data-server goes away for a
// few seconds and comes back: it keeps running, shows no pill for the outage, and a meeting added to a
// calendar after the store's return shows its pill. Which pills it presented is read from its
// diagnostics log.
#include "VumoPlatform/files/AtomicFile.h"
#include "support/EdsCalendars.h"
#include "support/NotchApplication.h"
#include "support/PeerRestart.h"
#include "support/WaitUntil.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>

namespace peer = vumo::test::peer;
using vumo::test::NotchApplication;
using vumo::test::waitUntil;

namespace {

// A meeting of half an hour from `start`, ended by midnight: one spanning two days is hidden by default.
QByteArray meeting(const char* uid, const char* title, const QDateTime& start) {
    const auto stamp = [](const QDateTime& time) {
        return time.toUTC().toString("yyyyMMdd'T'HHmmss'Z'").toUtf8();
    };
    const QDateTime lastSecond(start.toLocalTime().date(), QTime(23, 59, 59));
    const QDateTime end = std::min(start.addSecs(1800), std::max(start, lastSecond.toUTC()));
    return QByteArray("BEGIN:VEVENT\r\nUID:") + uid + "\r\nDTSTAMP:" + stamp(start) +
           "\r\nDTSTART:" + stamp(start) + "\r\nDTEND:" + stamp(end) + "\r\nSUMMARY:" + title +
           "\r\nEND:VEVENT\r\n";
}

QByteArray calendar(const QByteArray& events) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Vumo tests//EN\r\n" + events + "END:VCALENDAR\r\n";
}

// Another program rewriting the calendar's file, as it would: a new file renamed over the old one.
// The store compares modification times in whole seconds, so the rewrite is dated a minute on.
void rewrite(const QString& file, const QByteArray& bytes) {
    ASSERT_TRUE(vumo::platform::writeFileAtomically(file, bytes));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        written.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
}

TEST(PeerRestartOnEds, TheCalendarStoreAwayForAWhileShowsNothingAndTheNextMeetingShows) {
    // A meeting four minutes from now, inside the default lead time of five: its pill shows that the
    // calendar is read.
    const QString file = qEnvironmentVariable("VUMO_TEST_RUNTIME") + "/team.ics";
    const QByteArray review =
        meeting("design-review", "Design review", QDateTime::currentDateTimeUtc().addSecs(240));
    ASSERT_TRUE(vumo::platform::writeFileAtomically(file, calendar(review)));
    {
        vumo::test::EdsCalendars calendars;
        ASSERT_TRUE(calendars.addLocalCalendar("vumo-team", "Team", file, "#3366cc"));
    }
    NotchApplication app;
    ASSERT_TRUE(app.launch());
    const auto announced = [] { return NotchApplication::countLogged("emit calendar prio="); };
    ASSERT_TRUE(waitUntil([&] { return announced() == 1; }, 60000))
        << NotchApplication::logText().toStdString();

    peer::OutageWindow outage;
    outage.begins();
    ASSERT_TRUE(peer::stopEds());
    peer::waitOutOutage();
    ASSERT_TRUE(peer::startEds());
    outage.peerReturned();
    outage.expectNoPill();
    // A meeting sooner than the one announced is the next to come, with a pill of its own.
    ASSERT_NO_FATAL_FAILURE(rewrite(
        file,
        calendar(review + meeting("stand-up", "Stand-up", QDateTime::currentDateTimeUtc().addSecs(120)))));
    outage.expectTheChangeAloneShows("calendar", app);
}

} // namespace
