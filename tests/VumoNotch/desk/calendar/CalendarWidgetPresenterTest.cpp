/*
 * Checks how calendar events turn into the widget's headers, time labels and states, and into the
 * link a click opens. Tables of boundary cases call the agenda functions and the link function
 * directly. In between, a fixture fills a fake event store, hands a calendar service to the hub
 * and starts it, then reads the presenter's list model as the view would. Dates are written as
 * Berlin wall clock time, so a BerlinTimeZone must exist before the first of them is built. In the
 * fixture tests, time moves when the scheduler is advanced.
 */
#include "VumoNotch/NotchSurfaceFixture.h"

#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/desk/calendar/CalendarAgenda.h"
#include "VumoNotch/desk/calendar/CalendarEventLink.h"
#include "VumoNotch/desk/calendar/CalendarWidgetPresenter.h"
#include "VumoPlatform/calendar/fake/FakeEventStore.h"
#include "VumoServices/calendar/CalendarService.h"
#include "VumoServices/calendar/LocalDays.h"
#include "support/BerlinTimeZone.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <vector>

namespace vumo::app {
namespace {

using Look = CalendarAgenda::Look;
using Authorization = platform::EventStore::Authorization;

using test::BerlinTimeZone;

// An instant of Berlin's wall clock.
kit::Date berlin(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    // Qt::LocalTime takes whatever zone the process has at the time of the call, so the same
    // arguments give another instant if no BerlinTimeZone is alive yet.
    const QDateTime local(QDate(year, month, day), QTime(hour, minute, second), Qt::LocalTime);
    return kit::Date::fromSecondsSince1970(static_cast<double>(local.toSecsSinceEpoch()));
}

// Midnight comes from the service's own helper, not from berlin() with zero hours, so the days
// under test start exactly where the service starts them. The result is dereferenced unchecked:
// pass valid dates only.
kit::Date dayStart(int year, int month, int day) {
    return *services::startOfLocalDay(QDate(year, month, day));
}

// The clocks go forward on Sunday 29 March 2026, so that day has 23 hours and any count based on
// 24-hour days goes wrong across it.
TEST(CalendarAgenda, DayLabelsCountCalendarDaysAcrossTheClockChangeInTheUsersLocale) {
    const BerlinTimeZone zone;
    const QLocale english(QLocale::English, QLocale::UnitedKingdom);
    const QLocale german(QLocale::German, QLocale::Germany);
    struct Row {
        // The label depends on two times: `present` decides which day is today, while `now` is the
        // widget's own, possibly older, time from which the days ahead are counted.
        const char* name;
        kit::Date day;
        kit::Date now;
        kit::Date present;
        QString english;
        QString german;
    };
    const kit::Date friday = berlin(2026, 3, 27, 12);
    // This is half past midnight on Sunday 29 March, before the clocks change. From here the start
    // of 5 April is 166.5 hours away, less than seven times 24, yet seven calendar days ahead, so
    // it must get a date and not a bare weekday.
    const kit::Date lateSaturday = berlin(2026, 3, 29, 0, 30);
    // One day back to one day ahead has a fixed English word, even in the German locale; two to
    // six days ahead show the weekday; anything else shows the date. In the last row, 3 April is
    // seven days from `now` but six from `present`, so the date proves that `now` is counted from.
    const std::vector<Row> rows{
        {"today", dayStart(2026, 3, 27), friday, friday, "TODAY", "TODAY"},
        {"tomorrow", dayStart(2026, 3, 28), friday, friday, "TOMORROW", "TOMORROW"},
        {"yesterday", dayStart(2026, 3, 26), friday, friday, "YESTERDAY", "YESTERDAY"},
        {"two days ahead, the short day", dayStart(2026, 3, 29), friday, friday, "SUNDAY", "SONNTAG"},
        {"six days ahead", dayStart(2026, 4, 2), friday, friday, "THURSDAY", "DONNERSTAG"},
        {"a week ahead", dayStart(2026, 4, 3), friday, friday, "FRI 3 APR", "FR. 3 APR."},
        {"before yesterday", dayStart(2026, 3, 25), friday, friday, "WED 25 MAR", "MI. 25 MÄRZ"},
        {"six calendar days over a 23-hour day", dayStart(2026, 4, 4), lateSaturday, lateSaturday, "SATURDAY",
         "SAMSTAG"},
        {"seven calendar days are less than seven times 24 hours", dayStart(2026, 4, 5), lateSaturday,
         lateSaturday, "SUN 5 APR", "SO. 5 APR."},
        {"today is the clock's while the widget's time lags", dayStart(2026, 3, 28),
         berlin(2026, 3, 27, 23, 59, 50), berlin(2026, 3, 28, 0, 0, 10), "TODAY", "TODAY"},
        {"the day count is the widget's", dayStart(2026, 4, 3), berlin(2026, 3, 27, 23, 59, 50),
         berlin(2026, 3, 28, 0, 0, 10), "FRI 3 APR", "FR. 3 APR."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CalendarAgenda::dayLabel(row.day, row.now, row.present, english), row.english);
        EXPECT_EQ(CalendarAgenda::dayLabel(row.day, row.now, row.present, german), row.german);
    }
}

// Id and title are fixed because the labels and looks tested here depend only on the times and the
// all-day flag.
services::CalendarEvent event(kit::Date start, kit::Date end, bool allDay = false) {
    services::CalendarEvent made;
    made.id = QStringLiteral("e");
    made.title = QStringLiteral("Standup");
    made.start = start;
    made.end = end;
    made.isAllDay = allDay;
    return made;
}

TEST(CalendarAgenda, TimeLabelsAndLooksAtTheirBoundaries) {
    const BerlinTimeZone zone;
    const kit::Date now = berlin(2026, 3, 27, 9, 0);
    // Fractions of a minute are allowed, which is how the table lands just beside a boundary:
    // at(59.99) is 3599.4 seconds after nine.
    const auto at = [&](double minutes) { return now + minutes * 60; };
    struct Row {
        const char* name;
        services::CalendarEvent event;
        QString label;
        Look look;
    };
    // Minutes are cut, not rounded: 60.99 minutes ahead still reads "in 60m", and 0.5 ahead counts
    // as none, so the plain time range appears. The countdown to the start covers 1 to 60 whole
    // minutes; the one to the end appears only below 60. An event includes its start and excludes
    // its end, so at nine sharp one starting then runs and one ending then has ended.
    const std::vector<Row> rows{
        {"all day, running", event(dayStart(2026, 3, 27), dayStart(2026, 3, 28), true), "All day",
         Look::running},
        {"all day, ahead", event(dayStart(2026, 3, 28), dayStart(2026, 3, 29), true), "All day",
         Look::upcoming},
        {"ends in 90 minutes", event(at(-10), at(90)), "now", Look::running},
        {"ends in an hour", event(at(-10), at(60)), "now", Look::running},
        {"59 whole minutes left", event(at(-10), at(59.99)), "now · 59m left", Look::running},
        {"in its last minute", event(at(-10), at(0.99)), "now · 0m left", Look::running},
        {"starting now runs", event(now, at(30)), "now · 30m left", Look::running},
        {"starts in an hour", event(at(60), at(90)), "10:00 · in 60m", Look::upcoming},
        {"in 60 whole minutes", event(at(60.99), at(90)), "10:00 · in 60m", Look::upcoming},
        {"in a minute", event(at(1), at(30)), "09:01 · in 1m", Look::upcoming},
        {"in 61 minutes", event(at(61), at(75)), "10:01–10:15", Look::upcoming},
        {"in less than a minute", event(at(0.5), at(15)), "09:00–09:15", Look::upcoming},
        {"ending now has ended", event(at(-45), now), "08:15–09:00", Look::ended},
        {"ended", event(at(-120), at(-60)), "07:00–08:00", Look::ended},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CalendarAgenda::timeLabel(row.event, now), row.label);
        EXPECT_EQ(CalendarAgenda::look(row.event, now), row.look);
    }
}

// Wires a real service and presenter to a fake store. The service is neither attached to the hub
// nor started here, so each test can fill the store first and then do both itself.
struct CalendarWidgetPresenterTest : NotchSurfaceFixture {
    // The id doubles as the title, so a row's key and text read the same in the expectations.
    // Passing nullopt as the calendar leaves the event without one, and its row without a bar
    // colour.
    platform::EventStore::Event stored(const char* id, kit::Date start, kit::Date end,
                                       std::optional<QString> calendar = QStringLiteral("work")) {
        platform::EventStore::Event made;
        made.eventIdentifier = QString::fromUtf8(id);
        made.calendarItemIdentifier = QString::fromUtf8(id);
        made.title = QString::fromUtf8(id);
        made.start = start;
        made.end = end;
        made.calendarId = calendar;
        return made;
    }

    // A plain copy of one model row, so that whole lists compare with == and a failed comparison
    // prints readable text. A default QColor is invalid and stands for a row with no bar colour.
    struct Line {
        std::string key;
        std::string text;
        std::string time;
        std::string location;
        QColor bar;
        bool link;
        bool running;
        bool ended;
        friend bool operator==(const Line&, const Line&) = default;
        friend std::ostream& operator<<(std::ostream& out, const Line& line) {
            return out << line.key << " " << line.text << " " << line.time << " " << line.location << " "
                       << line.bar.name().toStdString() << (line.link ? " link" : "")
                       << (line.running ? " running" : "") << (line.ended ? " ended" : "");
        }
    };
    std::vector<Line> lines() {
        std::vector<Line> found;
        QAbstractItemModel& list = *presenter.lines();
        for (int i = 0; i < list.rowCount(); ++i) {
            const QModelIndex at = list.index(i, 0);
            using M = CalendarAgendaListModel;
            // The values fill Line by position, so their order must match its fields; two swapped
            // booleans or strings would still compile.
            found.push_back(
                {at.data(M::keyRole).toString().toStdString(), at.data(M::textRole).toString().toStdString(),
                 at.data(M::timeTextRole).toString().toStdString(),
                 at.data(M::locationRole).toString().toStdString(), at.data(M::barColorRole).value<QColor>(),
                 at.data(M::hasMeetingLinkRole).toBool(), at.data(M::runningRole).toBool(),
                 at.data(M::endedRole).toBool()});
        }
        return found;
    }

    // Members are built in the order they are declared, and this order matters: the zone comes
    // before the berlin() call that sets the clock, and the clock is set before the service and
    // presenter are built with it.
    BerlinTimeZone zone;
    // A Friday morning, before the widget reads its clock.
    bool morning = (clock.set(berlin(2026, 3, 27, 9, 0)), true);
    platform::FakeEventStore eventStore;
    services::CalendarService calendar{eventStore, clock, scheduler};
    std::unique_ptr<NotchViewModel> model = makeModel();
    RudaActions actions{*model, rudaEnvironment()};
    CalendarWidgetPresenter presenter{*model, actions, clock, scheduler};

    // Links in the order they were opened, so a test can check several clicks with one comparison.
    std::vector<QString> opened() const {
        std::vector<QString> links;
        for (const QUrl& url : desktop.opened) {
            links.push_back(url.toString());
        }
        return links;
    }
};

TEST_F(CalendarWidgetPresenterTest, EachAccessStateShowsItsMessageAndItsButtonDoesItsAction) {
    struct Row {
        const char* name;
        bool hasService;
        Authorization authorization;
        QString message;
        QString action;
        int requests;
        int settings;
    };
    // The second row has full access in its store but no service attached, and still shows the
    // first-time message with a button that requests nothing: a missing service outweighs the
    // store's state.
    const std::vector<Row> rows{
        {"never asked", true, Authorization::notDetermined, "Show your events in the notch", "Continue", 1,
         0},
        {"no service: asked for nothing", false, Authorization::fullAccess, "Show your events in the notch",
         "Continue", 0, 0},
        {"write only", true, Authorization::writeOnly,
         "VumoNotch can only add events. Grant full access to see them.", "Open Settings", 0, 1},
        {"denied", true, Authorization::denied, "Calendar access is off", "Open Settings", 0, 1},
        {"restricted: no way on", true, Authorization::restricted,
         "Calendar access is restricted on this computer", "", 0, 0},
        {"granted, nothing in the calendar", true, Authorization::fullAccess, "Nothing scheduled", "", 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        platform::FakeEventStore store;
        store.authorization = row.authorization;
        // Requests are refused here, so pressing Continue cannot lead to an agenda; the row checks
        // only that one request was made.
        store.requestAnswer.granted = false;
        store.requestAnswer.authorizationAfter = Authorization::denied;
        services::CalendarService service(store, clock, scheduler);
        hub().setApplicationServices(row.hasService ? &service : nullptr, nullptr);
        // The desktop is shared by all rows while the store is new for each, so only this counter
        // has to be reset.
        desktop.calendarSettingsOpened = 0;

        EXPECT_FALSE(presenter.showsAgenda());
        EXPECT_EQ(presenter.stateMessage(), row.message);
        EXPECT_EQ(presenter.stateActionTitle(), row.action);
        presenter.act();
        EXPECT_EQ(store.accessRequests, row.requests);
        EXPECT_EQ(desktop.calendarSettingsOpened, row.settings);
        // The service and its store are locals of this pass, so the hub must let go of the pointer
        // before they are destroyed.
        hub().setApplicationServices(nullptr, nullptr);
    }
    // After a refused request the state follows the store at once.
    EXPECT_EQ(presenter.stateMessage(), "Show your events in the notch");
}

TEST_F(CalendarWidgetPresenterTest, TheAgendaShowsDaysAndRowsThatFollowTheClockWhileShown) {
    eventStore.calendars = {{QStringLiteral("work"), QStringLiteral("Work"), QStringLiteral("#ff0000")}};
    auto standup = stored("standup", berlin(2026, 3, 27, 8, 45), berlin(2026, 3, 27, 9, 15));
    standup.location = QStringLiteral("Room 4");
    auto review = stored("review", berlin(2026, 3, 27, 9, 40), berlin(2026, 3, 27, 10, 0), std::nullopt);
    review.url = QUrl(QStringLiteral("https://meet.google.com/abc-defg-hij"));
    // The standup is over by the end of this test and must still be listed then, so ended events
    // of today are kept.
    services::CalendarFilter keepEnded;
    keepEnded.showPastEventsToday = true;
    calendar.setFilter(keepEnded);
    eventStore.events = {standup, review,
                         stored("trip", berlin(2026, 3, 29, 10, 0), berlin(2026, 3, 29, 11, 0))};
    hub().setApplicationServices(&calendar, nullptr);
    calendar.start();

    const QColor red = QColor::fromRgbF(1, 0, 0);
    const std::vector<Line> atNine{
        {"", "TODAY", "", "", {}, false, false, false},
        {"standup", "standup", "now · 15m left", "Room 4", red, false, true, false},
        {"review", "review", "09:40 · in 40m", "", {}, true, false, false},
        {"", "SUNDAY", "", "", {}, false, false, false},
        {"trip", "trip", "10:00–11:00", "", red, false, false, false},
    };
    // Header keys start with "day:" and are blanked so the expected lists need not spell them out;
    // the keys of event rows are still compared.
    const auto withoutDayKeys = [](std::vector<Line> found) {
        for (Line& line : found) {
            if (line.key.starts_with("day:")) {
                line.key.clear();
            }
        }
        return found;
    };
    ASSERT_TRUE(presenter.showsAgenda());
    EXPECT_EQ(withoutDayKeys(lines()), atNine);

    // Off screen the labels wait; shown, they follow every 30 s without a row leaving.
    QSignalSpy removed(presenter.lines(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(presenter.lines(), &QAbstractItemModel::rowsInserted);
    // It is now 9:01 and the standup has 14 minutes left, but an unshown widget must keep the text
    // from nine o'clock.
    scheduler.advance(60);
    EXPECT_EQ(withoutDayKeys(lines()), atNine);
    presenter.setShown(true);
    // This brings the clock to 9:46: the standup ended at 9:15 and falls back to its time range,
    // and the review, running since 9:40, has 14 minutes left.
    scheduler.advance(45 * 60);
    auto later = atNine;
    later[1] = {"standup", "standup", "08:45–09:15", "Room 4", red, false, false, true};
    later[2] = {"review", "review", "now · 14m left", "", {}, true, true, false};
    EXPECT_EQ(withoutDayKeys(lines()), later);
    // Both events changed state, yet the rows were updated in place; removing and inserting them
    // again would give the same final text and only these counts would show it.
    EXPECT_EQ(removed.count(), 0);
    EXPECT_EQ(inserted.count(), 0);

    presenter.setShown(false);
    EXPECT_EQ(scheduler.activeCount(), 1u) << "only the service's own refresh stays";
}

TEST_F(CalendarWidgetPresenterTest, ARowOpensItsMeetingOrTheCalendarAndAHeaderOpensNothing) {
    auto review = stored("review", berlin(2026, 3, 27, 9, 40), berlin(2026, 3, 27, 10, 0));
    review.url = QUrl(QStringLiteral("https://meet.google.com/abc-defg-hij"));
    eventStore.calendars = {{QStringLiteral("work"), QStringLiteral("Work"), std::nullopt}};
    eventStore.events = {review};
    hub().setApplicationServices(&calendar, nullptr);
    calendar.start();
    const QString header = presenter.lines()->index(0, 0).data(CalendarAgendaListModel::keyRole).toString();

    ASSERT_EQ(presenter.lines()->rowCount(), 2);
    presenter.open(header);
    // A key that matches no row, such as one whose event has since gone, is ignored just like a
    // header's key.
    presenter.open(QStringLiteral("gone"));
    EXPECT_TRUE(opened().empty());
    presenter.open(QStringLiteral("review"));
    // The setting is read when a row is opened, so the same row, without a reload, now opens the
    // event instead. Its number is the start, 8:40 UTC on 27 March 2026, in seconds since 1
    // January 2001.
    settings.setDetectMeetingLinks(false);
    presenter.open(QStringLiteral("review"));
    EXPECT_EQ(opened(), (std::vector<QString>{QStringLiteral("https://meet.google.com/abc-defg-hij"),
                                              QStringLiteral("ical://ekevent/796293600")}));
}

TEST(CalendarEventLinkTest, AnEventOpensItsMeetingOnlyWhenLinksAreDetected) {
    const QUrl meeting(QStringLiteral("https://meet.example.com/abc-defg"));
    struct Row {
        const char* name;
        bool detectLinks;
        std::optional<QUrl> link;
        double start; // seconds since 1 January 2001
        QString opened;
    };
    // The event link carries whole seconds with the fraction dropped toward zero. The negative row
    // tells this from rounding down: -3600.7 gives -3600, where a floor would give -3601.
    const std::vector<Row> rows{
        {"the meeting", true, meeting, 100, meeting.toString()},
        {"links not detected: the event", false, meeting, 787'000'000, "ical://ekevent/787000000"},
        {"no link: the event even while detecting", true, std::nullopt, 12.9, "ical://ekevent/12"},
        {"before 2001, cut toward zero", true, std::nullopt, -3600.7, "ical://ekevent/-3600"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        services::CalendarEvent event;
        event.start = kit::Date::fromSecondsSinceReferenceDate(row.start);
        event.meetingURL = row.link;
        const auto link = calendarEventLink(event, row.detectLinks);
        ASSERT_TRUE(link.has_value());
        EXPECT_EQ(link->toString(), row.opened);
    }
}

} // namespace
} // namespace vumo::app
