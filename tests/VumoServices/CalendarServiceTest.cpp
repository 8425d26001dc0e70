/*
 * Runs CalendarService against a fake event store, with the clock and the timer moved by hand and
 * Berlin as the local time zone. With access granted, a refresh asks the store for the calendars
 * and for the events of a window of local days, then filters and sorts the answer and signals what
 * changed. Most tests fill the store, call started() and compare the service's lists or the
 * queries recorded by the store. Others cover access requests, overtaken answers and destruction
 * while work is pending.
 */
#include "VumoServices/calendar/CalendarService.h"

#include "VumoKit/fake/ManualClock.h"
#include "VumoPlatform/calendar/fake/FakeEventStore.h"
#include "VumoPlatform/runtime/fake/ManualScheduler.h"
#include "VumoServices/calendar/CalendarColors.h"
#include "support/BerlinTimeZone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace vumo::services {
namespace {

using platform::EventStore;
using platform::FakeEventStore;
using Authorization = EventStore::Authorization;

// Times below are UTC; Berlin is UTC+1 before 2026-03-29 and UTC+2 from then on.
using test::BerlinTimeZone;

// Insists on a parsed date, so a mistyped literal cannot slip through as an empty one.
kit::Date utc(const char* iso) {
    return kit::Date::fromIso8601(iso).value();
}

// The identifier doubles as the title, while the item identifier gets a prefix, so a test can tell
// which of the two the service used. The default calendar is the one the fixture puts into the
// store.
EventStore::Event storeEvent(const char* id, const char* start, const char* end,
                             const char* calendar = "work") {
    EventStore::Event event;
    event.eventIdentifier = QString::fromUtf8(id);
    event.calendarItemIdentifier = QStringLiteral("item-") + QString::fromUtf8(id);
    event.start = utc(start);
    event.end = utc(end);
    event.calendarId = QString::fromUtf8(calendar);
    event.title = QString::fromUtf8(id);
    return event;
}

// Keeps the order of the events, so comparisons with the result check the sorting too.
std::vector<std::string> idsOf(const std::vector<CalendarEvent>& events) {
    std::vector<std::string> ids;
    for (const auto& event : events) {
        ids.push_back(event.id.toStdString());
    }
    return ids;
}

// Switches on the three flags that would otherwise drop events, for tests whose subject is order,
// grouping or conversion. The window and the choice of calendars keep their defaults.
CalendarFilter showingEverything() {
    CalendarFilter filter;
    filter.showPastEventsToday = true;
    filter.showAllDayEvents = true;
    filter.showMultiDayEvents = true;
    return filter;
}

// Counts signals by kind. Comparing the whole struct also catches a signal that a test did not
// expect.
struct Notifications {
    int events = 0;
    int calendars = 0;
    int access = 0;
    int lastRefresh = 0;
    int requestError = 0;
    int filter = 0;
    friend bool operator==(const Notifications&, const Notifications&) = default;
};

class CalendarServiceTest : public ::testing::Test {
protected:
    CalendarServiceTest() { store.calendars = {{"work", "Work", QStringLiteral("#336699")}}; }

    // Builds a service that is not started yet, for tests that check construction or call start()
    // themselves.
    CalendarService& make() {
        service.reset(); // the store holds one change handler: the old service must not clear the new one's
        service = std::make_unique<CalendarService>(store, clock, scheduler);
        // Cleared before the signals are connected, so the counts belong to the new service alone.
        notified = {};
        // Takes a counter by reference and returns a slot that increments it, so the signals count
        // directly into the fixture's fields.
        auto count = [](int& counter) { return [&counter] { ++counter; }; };
        QObject::connect(service.get(), &CalendarService::eventsChanged, count(notified.events));
        QObject::connect(service.get(), &CalendarService::calendarsChanged, count(notified.calendars));
        QObject::connect(service.get(), &CalendarService::accessChanged, count(notified.access));
        QObject::connect(service.get(), &CalendarService::lastRefreshChanged, count(notified.lastRefresh));
        QObject::connect(service.get(), &CalendarService::requestErrorChanged, count(notified.requestError));
        QObject::connect(service.get(), &CalendarService::filterChanged, count(notified.filter));
        return *service;
    }

    // Sets the filter before start(), so that the refresh made by start() already uses it. A
    // filter equal to the default changes nothing and has no effect of its own.
    CalendarService& started(const CalendarFilter& filter = {}) {
        make();
        service->setFilter(filter);
        service->start();
        return *service;
    }

    // Declared first, so the zone is in place before the other members are built and stays until
    // they are gone.
    BerlinTimeZone zone;
    kit::ManualClock clock{utc("2026-03-10T10:00:00Z")}; // 11:00 in Berlin
    platform::ManualScheduler scheduler{clock};
    // Tests that set no authorization rely on the fake granting access from the outset.
    FakeEventStore store;
    // Declared after the store and the scheduler, because its destruction removes its handler from
    // the one and its timer from the other.
    std::unique_ptr<CalendarService> service;
    Notifications notified;
};

TEST_F(CalendarServiceTest, AccessIsReadFromTheStoreAtConstruction) {
    const std::pair<Authorization, CalendarAccess> rows[] = {
        {Authorization::notDetermined, CalendarAccess::notDetermined},
        {Authorization::restricted, CalendarAccess::restricted},
        {Authorization::denied, CalendarAccess::denied},
        {Authorization::fullAccess, CalendarAccess::granted},
        {Authorization::writeOnly, CalendarAccess::writeOnly},
    };
    for (const auto& [authorization, access] : rows) {
        SCOPED_TRACE(std::string(kit::rawValue(access)));
        store.authorization = authorization;
        // A new service for each row, since the state is read in the constructor; start() is not
        // needed for it.
        EXPECT_EQ(make().access(), access);
    }
}

TEST_F(CalendarServiceTest, StartAsksOnlyWhenUndeterminedAndFollowsTheStoreOnlyWhenGranted) {
    struct Row {
        const char* name;
        Authorization before;
        // Holds whether access was granted, an error text if the request failed, and the
        // authorization the store has afterwards.
        FakeEventStore::RequestAnswer answer;
        bool asks;
        CalendarAccess access;
        std::optional<QString> requestError;
    };
    const Row rows[] = {
        {"granted",
         Authorization::notDetermined,
         {true, {}, Authorization::fullAccess},
         true,
         CalendarAccess::granted,
         {}},
        {"refused",
         Authorization::notDetermined,
         {false, {}, Authorization::denied},
         true,
         CalendarAccess::denied,
         {}},
        {"failed",
         Authorization::notDetermined,
         {false, QStringLiteral("The calendar server is not running."), Authorization::notDetermined},
         true,
         CalendarAccess::notDetermined,
         QStringLiteral("The calendar server is not running.")},
        {"already granted", Authorization::fullAccess, {}, false, CalendarAccess::granted, {}},
        {"already denied", Authorization::denied, {}, false, CalendarAccess::denied, {}},
        {"restricted", Authorization::restricted, {}, false, CalendarAccess::restricted, {}},
        {"write only", Authorization::writeOnly, {}, false, CalendarAccess::writeOnly, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts the row with no recorded requests, queries or handler.
        store = FakeEventStore{};
        store.calendars = {{"work", "Work", {}}};
        store.authorization = row.before;
        store.requestAnswer = row.answer;
        make();
        int done = 0;
        service->start([&done] { ++done; });

        // The callback runs once on each of these paths, whether access was granted, refused,
        // failed or not asked for at all.
        EXPECT_EQ(done, 1);
        EXPECT_EQ(store.accessRequests, row.asks ? 1 : 0);
        EXPECT_EQ(service->access(), row.access);
        EXPECT_EQ(service->requestError(), row.requestError);
        const bool granted = row.access == CalendarAccess::granted;
        // Access decides three things together: the handler for store changes, the repeating timer
        // and the first read, which is a hard one.
        EXPECT_EQ(store.hasChangeHandler(), granted);
        EXPECT_EQ(scheduler.activeCount(), granted ? 1u : 0u);
        ASSERT_EQ(store.queries.size(), granted ? 1u : 0u);
        if (granted) {
            EXPECT_TRUE(store.queries[0].hard);
            EXPECT_EQ(service->calendars().size(), 1u);
        } else {
            // Without access nothing is read: the lists stay empty and no refresh is recorded.
            service->refresh(true);
            EXPECT_TRUE(store.queries.empty());
            EXPECT_TRUE(service->calendars().empty());
            EXPECT_FALSE(service->lastRefresh().has_value());
        }
        // Must go before the next row replaces the store, to which this service may still be
        // attached.
        service.reset();
        EXPECT_EQ(scheduler.activeCount(), 0u);
    }
}

TEST_F(CalendarServiceTest, AFailedRequestsTextStaysUntilARequestCompletes) {
    store.authorization = Authorization::notDetermined;
    store.requestAnswer = {false, QStringLiteral("Timed out"), Authorization::notDetermined};
    make().start();
    EXPECT_EQ(service->requestError(), QStringLiteral("Timed out"));

    // The failure left the state undetermined, so the second start() asks again. This request
    // completes without an error, which clears the old text even though access is refused.
    store.requestAnswer = {false, {}, Authorization::denied};
    service->start();
    EXPECT_EQ(service->requestError(), std::nullopt);
    EXPECT_EQ(service->access(), CalendarAccess::denied);
    // Two signals for the text, once set and once cleared, but one for access: the failed request
    // did not change it, the refusal did.
    EXPECT_EQ(notified.requestError, 2);
    EXPECT_EQ(notified.access, 1);
}

TEST_F(CalendarServiceTest, StartedServiceRefreshesOnStoreChangesAndEveryFiveMinutesUntilStopped) {
    make().start();
    service->start();
    // Starting again reads the store again, but must not add a second timer.
    EXPECT_EQ(store.queries.size(), 2u);
    EXPECT_EQ(scheduler.activeCount(), 1u);

    store.fireChange();
    ASSERT_EQ(store.queries.size(), 3u);
    // A change announced by the store leads to a soft refresh, while the timer asks for a hard
    // one.
    EXPECT_FALSE(store.queries.back().hard);

    // One second short of the period of 300 s; the next second completes it.
    scheduler.advance(299);
    EXPECT_EQ(store.queries.size(), 3u);
    scheduler.advance(1);
    ASSERT_EQ(store.queries.size(), 4u); // one timer, though started twice
    EXPECT_TRUE(store.queries.back().hard);

    service->stop();
    EXPECT_FALSE(store.hasChangeHandler());
    store.fireChange();
    // Three periods long, so a timer left running would add queries.
    scheduler.advance(900);
    EXPECT_EQ(store.queries.size(), 4u);
    EXPECT_EQ(service->calendars().size(), 1u); // stopping keeps what was read

    service->start();
    store.fireChange();
    scheduler.advance(300);
    // Three more than before: one from start(), one from the store change and one from the timer.
    // Stopping is therefore not final.
    EXPECT_EQ(store.queries.size(), 7u);
}

TEST_F(CalendarServiceTest, TheWindowIsWholeDaysInTheUsersTimeZone) {
    // The window runs from local midnight, daysBehind days back, to the midnight that ends the
    // last day ahead. On 10 March with 7 and 7 it starts at 00:00 on 3 March, which is 23:00 UTC
    // on the 2nd, and ends at 00:00 on 18 March, which is 23:00 UTC on the 17th.
    struct Row {
        const char* name;
        const char* now;
        int daysBehind;
        int daysAhead;
        const char* start;
        const char* end;
    };
    // Days are counted on the calendar, not in blocks of 24 hours. Across the change to summer
    // time the end falls at 22:00 UTC instead of 23:00, and 29 March alone lasts 23 hours. The
    // last two rows lie either side of Berlin midnight: 22:30 UTC is 23:30 on the 10th, and 23:30
    // UTC is 00:30 on the 11th.
    const Row rows[] = {
        {"a week either side", "2026-03-10T10:00:00Z", 7, 7, "2026-03-02T23:00:00Z", "2026-03-17T23:00:00Z"},
        {"across the change to summer time", "2026-03-27T10:00:00Z", 7, 7, "2026-03-19T23:00:00Z",
         "2026-04-03T22:00:00Z"},
        {"no day behind", "2026-03-10T10:00:00Z", 0, 1, "2026-03-09T23:00:00Z", "2026-03-11T23:00:00Z"},
        {"today only, on the short day", "2026-03-29T10:00:00Z", 0, 0, "2026-03-28T23:00:00Z",
         "2026-03-29T22:00:00Z"},
        {"late evening is still today", "2026-03-10T22:30:00Z", 0, 0, "2026-03-09T23:00:00Z",
         "2026-03-10T23:00:00Z"},
        {"just after midnight is tomorrow", "2026-03-10T23:30:00Z", 0, 0, "2026-03-10T23:00:00Z",
         "2026-03-11T23:00:00Z"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        clock.set(utc(row.now));
        CalendarFilter filter;
        filter.daysBehind = row.daysBehind;
        filter.daysAhead = row.daysAhead;
        started(filter);
        ASSERT_FALSE(store.queries.empty());
        // The last query is the one to check, as setting a changed filter may cause a refresh
        // before start() does.
        const auto window = store.queries.back().window;
        ASSERT_TRUE(window.has_value());
        EXPECT_EQ(window->first.toIso8601(), row.start);
        EXPECT_EQ(window->second.toIso8601(), row.end);
        // With no calendars chosen the list of identifiers stays empty, which the store takes as
        // no restriction.
        EXPECT_TRUE(store.queries.back().calendarIds.isEmpty());
    }
}

TEST_F(CalendarServiceTest, TheFilterDecidesWhichEventsStay) {
    // The defaults are the strict case; a row names just the flags it switches on.
    struct Flags {
        bool past = false;
        bool allDay = false;
        bool multiDay = false;
    };
    // The past rule drops events of today that ended before now: yesterday's event stays, and so
    // does one ending exactly now. Reaching the next local midnight already makes an event
    // multi-day, as with 22:00 to 00:00 in Berlin. The event from 23:30 to 00:30 UTC crosses
    // midnight in UTC only and counts as one local day. An all-day event must pass the multi-day
    // rule too, so one ending at midnight itself, not a second earlier, is dropped when just
    // all-day events are shown.
    struct Row {
        const char* name;
        Flags flags;
        const char* start;
        const char* end;
        bool isAllDay;
        bool stays;
    };
    // Now is 11:00 on 2026-03-10 in Berlin.
    const Row rows[] = {
        {"ended earlier today", {}, "2026-03-10T08:00:00Z", "2026-03-10T09:00:00Z", false, false},
        {"ended earlier today, past shown",
         {.past = true},
         "2026-03-10T08:00:00Z",
         "2026-03-10T09:00:00Z",
         false,
         true},
        {"ended yesterday", {}, "2026-03-09T08:00:00Z", "2026-03-09T09:00:00Z", false, true},
        {"ends exactly now", {}, "2026-03-10T09:00:00Z", "2026-03-10T10:00:00Z", false, true},
        {"later today", {}, "2026-03-10T12:00:00Z", "2026-03-10T13:00:00Z", false, true},
        {"overnight", {}, "2026-03-10T22:00:00Z", "2026-03-11T00:00:00Z", false, false},
        {"overnight, multi-day shown",
         {.multiDay = true},
         "2026-03-10T22:00:00Z",
         "2026-03-11T00:00:00Z",
         false,
         true},
        {"until the next midnight", {}, "2026-03-10T21:00:00Z", "2026-03-10T23:00:00Z", false, false},
        {"until the next midnight, multi-day shown",
         {.multiDay = true},
         "2026-03-10T21:00:00Z",
         "2026-03-10T23:00:00Z",
         false,
         true},
        {"after midnight is one day here", {}, "2026-03-11T23:30:00Z", "2026-03-12T00:30:00Z", false, true},
        {"all-day", {}, "2026-03-10T23:00:00Z", "2026-03-11T22:59:59Z", true, false},
        {"all-day, all-day shown",
         {.allDay = true},
         "2026-03-10T23:00:00Z",
         "2026-03-11T22:59:59Z",
         true,
         true},
        {"all-day, only past shown",
         {.past = true},
         "2026-03-10T23:00:00Z",
         "2026-03-11T22:59:59Z",
         true,
         false},
        {"all-day ending at midnight, all-day shown",
         {.allDay = true},
         "2026-03-10T23:00:00Z",
         "2026-03-11T23:00:00Z",
         true,
         false},
    };
    make();
    // Local midnight of 10 March, which the caller of include() has to supply.
    const kit::Date today = utc("2026-03-09T23:00:00Z");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CalendarFilter filter;
        filter.showPastEventsToday = row.flags.past;
        filter.showAllDayEvents = row.flags.allDay;
        filter.showMultiDayEvents = row.flags.multiDay;
        service->setFilter(filter);
        // Fills just the times and the all-day flag, as the rule is tested directly without going
        // through the store.
        CalendarEvent event;
        event.start = utc(row.start);
        event.end = utc(row.end);
        event.isAllDay = row.isAllDay;
        EXPECT_EQ(service->include(event, today), row.stays);
    }
}

TEST_F(CalendarServiceTest, RefreshKeepsOnlyWhatTheFilterKeeps) {
    store.events = {storeEvent("over", "2026-03-10T08:00:00Z", "2026-03-10T09:00:00Z"),
                    storeEvent("yesterday", "2026-03-09T08:00:00Z", "2026-03-09T09:00:00Z"),
                    storeEvent("overnight", "2026-03-10T22:00:00Z", "2026-03-11T01:00:00Z")};
    started();
    // Of the three, "over" ended earlier today and "overnight" spans two days, so the default
    // filter drops both.
    EXPECT_EQ(idsOf(service->events()), (std::vector<std::string>{"yesterday"}));
    service->setFilter(showingEverything());
    // The changed filter caused a refresh by itself. The result is sorted by start, unlike the
    // store's list, which begins with "over".
    EXPECT_EQ(idsOf(service->events()), (std::vector<std::string>{"yesterday", "over", "overnight"}));
}

TEST_F(CalendarServiceTest, CalendarsAreListedByTitleAsAFileBrowserWould) {
    store.calendars = {
        {"w", "Work", {}}, {"h", "home", {}}, {"c10", "Calendar 10", {}}, {"c2", "Calendar 2", {}}};
    // Equal titles, in either case and enough of them that an unstable sort would reorder them,
    // keep the store's order.
    std::vector<std::string> teams;
    // The identifiers count down, so sorting by identifier would give a different list, and the
    // odd ones are capitalised, so a comparison that minds case would split the group.
    for (int i = 30; i > 0; --i) {
        const QString id = QStringLiteral("t%1").arg(i);
        store.calendars.push_back({id, i % 2 ? QStringLiteral("Team") : QStringLiteral("team"), {}});
        teams.push_back(id.toStdString());
    }
    started();
    const auto listedIds = [this] {
        std::vector<std::string> ids;
        for (const auto& calendar : service->calendars()) {
            ids.push_back(calendar.id.toStdString());
        }
        return ids;
    };
    // The number 2 comes before 10 because digits are compared as a number, and "home" comes
    // before the teams and "Work" because case is ignored.
    std::vector<std::string> expected{"c2", "c10", "h"};
    expected.insert(expected.end(), teams.begin(), teams.end());
    expected.push_back("w");
    EXPECT_EQ(listedIds(), expected);

    // A calendar renamed in the store moves to its new place once the store has been read again.
    store.calendars[0].title = QStringLiteral("Agenda");
    // Changing the fake's list sends no notice, so the refresh is asked for here.
    service->refresh(false);
    // The calendar "w" leaves the end of the list for the front, now that its title begins with an
    // A; the equal titles must not move.
    expected.pop_back();
    expected.insert(expected.begin(), "w");
    EXPECT_EQ(listedIds(), expected);
}

TEST_F(CalendarServiceTest, EventsKeepTheStoresOrderForEqualStartsAndGroupByLocalDay) {
    clock.set(utc("2026-03-28T11:00:00Z"));
    // The 29th starts at 23:00 UTC on the 28th (winter time), the 30th at 22:00 UTC on the 29th.
    store.events = {
        storeEvent("monday", "2026-03-30T07:00:00Z", "2026-03-30T08:00:00Z"),
        storeEvent("same-b", "2026-03-29T08:00:00Z", "2026-03-29T09:00:00Z"),
        storeEvent("same-a", "2026-03-29T08:00:00Z", "2026-03-29T09:00:00Z"),
        storeEvent("late-sunday", "2026-03-29T21:30:00Z", "2026-03-30T06:00:00Z"),
        storeEvent("first-hour", "2026-03-28T23:00:00Z", "2026-03-28T23:30:00Z"),
    };
    // The filter has to let multi-day events through, as "late-sunday" runs into the next morning.
    started(showingEverything());
    EXPECT_EQ(idsOf(service->events()),
              (std::vector<std::string>{"first-hour", "same-b", "same-a", "late-sunday", "monday"}));

    // An event belongs to the local day on which it starts. The one called "late-sunday" begins at
    // 23:30 in Berlin on the 29th, so it stays there although it ends on the 30th.
    const auto days = service->grouped();
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[0].day.toIso8601(), "2026-03-28T23:00:00Z");
    EXPECT_EQ(idsOf(days[0].events),
              (std::vector<std::string>{"first-hour", "same-b", "same-a", "late-sunday"}));
    // Local midnight of the 30th is 22:00 UTC. Adding 24 hours to the start of the 29th would miss
    // it by an hour.
    EXPECT_EQ(days[1].day.toIso8601(), "2026-03-29T22:00:00Z");
    EXPECT_EQ(idsOf(days[1].events), (std::vector<std::string>{"monday"}));

    // Enough equal starts that an unstable sort would reorder them.
    store.events.clear();
    std::vector<std::string> storeOrder;
    // Counts down, so falling back on the identifier for equal starts would reverse the list.
    for (int i = 40; i > 0; --i) {
        const std::string id = "same-" + std::to_string(i);
        store.events.push_back(storeEvent(id.c_str(), "2026-03-29T08:00:00Z", "2026-03-29T09:00:00Z"));
        storeOrder.push_back(id);
    }
    service->refresh(false);
    EXPECT_EQ(idsOf(service->events()), storeOrder);
    ASSERT_EQ(service->grouped().size(), 1u);
    EXPECT_EQ(idsOf(service->grouped()[0].events), storeOrder);

    store.events.clear();
    service->refresh(false);
    // Days without events get no entry, so the result is empty and not a list of empty days.
    EXPECT_TRUE(service->grouped().empty());
}

TEST_F(CalendarServiceTest, UpcomingIsTheNextTimedEventStartingWithinTheLeadTime) {
    // Here expected is null when no event qualifies; otherwise it is "e" followed by the position
    // in the row.
    struct Row {
        const char* name;
        std::vector<std::pair<double, bool>> events; // start after now in seconds, all-day
        double within;
        const char* expected;
    };
    // The lead time is inclusive at its far end and exclusive at now: a start 300 s ahead counts
    // and 301 s does not, while an event starting this very moment is passed over for the one 200
    // s ahead.
    const Row rows[] = {
        {"exactly at the lead time", {{300, false}}, 300, "e0"},
        {"a second too late", {{301, false}}, 300, nullptr},
        {"starting now", {{0, false}, {200, false}}, 300, "e1"},
        {"already running", {{-60, false}}, 300, nullptr},
        {"all-day never", {{100, true}, {250, false}}, 300, "e1"},
        {"earliest wins", {{120, false}, {60, false}}, 300, "e1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        store.events.clear();
        for (std::size_t i = 0; i < row.events.size(); ++i) {
            EventStore::Event event = storeEvent("", "2026-03-10T10:00:00Z", "2026-03-10T11:00:00Z");
            event.eventIdentifier = QStringLiteral("e%1").arg(i);
            event.start = clock.now() + row.events[i].first;
            // Ten minutes long, so the event that began 60 s ago is still running and is left out
            // because of its start, not because it is over.
            event.end = *event.start + 600;
            event.isAllDay = row.events[i].second;
            store.events.push_back(event);
        }
        // Showing everything lets the all-day event into the service's list, so it is upcoming()
        // that has to skip it.
        started(showingEverything());
        const auto next = service->upcoming(row.within);
        ASSERT_EQ(next.has_value(), row.expected != nullptr);
        if (next) {
            EXPECT_EQ(next->id.toStdString(), row.expected);
        }
    }
}

TEST_F(CalendarServiceTest, StoreEventsBecomeCalendarEvents) {
    // One colour that can be parsed, one that cannot and one that is missing.
    store.calendars = {{"work", "Work", QStringLiteral("#336699")},
                       {"odd", "Odd", QStringLiteral("no such colour")},
                       {"plain", "Plain", std::nullopt}};
    struct Row {
        const char* name;
        EventStore::Event event;
        // Empty when the store's event must not appear at all.
        std::optional<CalendarEvent> expected;
    };
    std::vector<Row> rows;
    {
        // The location loses its surrounding blanks and line break. The link comes from the notes,
        // without the closing bracket and full stop after it, and not from the url field, which
        // holds an ordinary page. The colour is the calendar's: 0x33 of 255 is 0.2, 0x66 is 0.4
        // and 0x99 is 0.6.
        auto event = storeEvent("full", "2026-03-11T08:00:00Z", "2026-03-11T09:00:00Z");
        event.title = QStringLiteral("Standup");
        event.location = QStringLiteral("  Room 4\n");
        event.url = QUrl(QStringLiteral("https://example.com/agenda"));
        event.notes = QStringLiteral("Join https://zoom.us/j/1).");
        CalendarEvent expected{QStringLiteral("full"),
                               QStringLiteral("Standup"),
                               utc("2026-03-11T08:00:00Z"),
                               utc("2026-03-11T09:00:00Z"),
                               false,
                               QStringLiteral("Room 4"),
                               CalendarColor{0.2, 0.4, 0.6},
                               QStringLiteral("work"),
                               QUrl(QStringLiteral("https://zoom.us/j/1"))};
        rows.push_back({"every field", event, expected});
    }
    {
        auto event = storeEvent("untitled", "2026-03-11T09:00:00Z", "2026-03-11T10:00:00Z", "odd");
        // A missing title is replaced by a default text, while the title that is present but empty
        // in the next case stays empty.
        event.title.reset();
        // Nothing is left after trimming, so the location counts as absent and not as an empty
        // text.
        event.location = QStringLiteral(" \n\t ");
        event.isAllDay = true;
        CalendarEvent expected{QStringLiteral("untitled"),
                               QStringLiteral("Untitled"),
                               *event.start,
                               *event.end,
                               true,
                               std::nullopt,
                               CalendarColor{},
                               QStringLiteral("odd"),
                               std::nullopt};
        rows.push_back({"no title, blank location, unknown colour", event, expected});
    }
    {
        auto event = storeEvent("empty-title", "2026-03-11T10:00:00Z", "2026-03-11T11:00:00Z", "plain");
        event.title = QString();
        // The link can also be found in the location, and the trailing blank must not become a
        // part of it.
        event.location = QStringLiteral("https://meet.jit.si/Room ");
        CalendarEvent expected{QStringLiteral("empty-title"),
                               QString(),
                               *event.start,
                               *event.end,
                               false,
                               QStringLiteral("https://meet.jit.si/Room"),
                               CalendarColor{},
                               QStringLiteral("plain"),
                               QUrl(QStringLiteral("https://meet.jit.si/Room"))};
        rows.push_back({"empty title, calendar without colour, link in the location", event, expected});
    }
    {
        auto event = storeEvent("no-calendar", "2026-03-11T11:00:00Z", "2026-03-11T12:00:00Z");
        // With no calendar there is no colour at all, which differs from the default colour given
        // when the calendar has none that can be used.
        event.calendarId.reset();
        CalendarEvent expected{QStringLiteral("no-calendar"),
                               QStringLiteral("no-calendar"),
                               *event.start,
                               *event.end,
                               false,
                               std::nullopt,
                               std::nullopt,
                               QString(),
                               std::nullopt};
        rows.push_back({"no calendar", event, expected});
    }
    {
        auto event = storeEvent("no-start", "2026-03-11T12:00:00Z", "2026-03-11T13:00:00Z");
        // An event lacking either time cannot be placed, so it is left out of the list. The same
        // variable is changed and reused because each row holds its own copy.
        event.start.reset();
        rows.push_back({"no start", event, std::nullopt});
        event = storeEvent("no-end", "2026-03-11T12:00:00Z", "2026-03-11T13:00:00Z");
        event.end.reset();
        rows.push_back({"no end", event, std::nullopt});
    }
    for (const Row& row : rows) {
        store.events.push_back(row.event);
    }
    started(showingEverything());

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto& events = service->events();
        // Looked up by identifier, since the service sorts the events and leaves some out, so
        // positions do not match the rows.
        const auto found = std::find_if(events.begin(), events.end(), [&](const CalendarEvent& e) {
            return e.id == *row.event.eventIdentifier;
        });
        ASSERT_EQ(found != events.end(), row.expected.has_value());
        if (row.expected) {
            EXPECT_EQ(*found, *row.expected);
        }
    }
    ASSERT_EQ(service->calendars().size(), 3u);
    const CalendarSource& odd = service->calendars()[0];
    // The unknown colour appears as mid grey, 0.5 in each component. The calendars are sorted by
    // title, which puts this one first.
    EXPECT_EQ(odd, (CalendarSource{"odd", "Odd", 0.5, 0.5, 0.5}));
    EXPECT_EQ(service->calendars()[2], (CalendarSource{"work", "Work", 0.2, 0.4, 0.6}));
}

TEST_F(CalendarServiceTest, AnEventWithoutIdentifierIsNamedByItsItemAndStart) {
    // Half a minute after the start of 1970, so the small start times below fall on the current
    // local day. The event at -90 s begins on 31 December in UTC but at 00:58:30 on 1 January in
    // Berlin, so the default filter does not take it for a multi-day event.
    clock.set(kit::Date::fromSecondsSince1970(30));
    struct Row {
        const char* item;
        double start;
        const char* id;
    };
    // The start is written in seconds with at least one decimal, so 90 becomes "90.0". A negative
    // start keeps its sign, hence the double hyphen in the third row.
    const Row rows[] = {
        {"whole", 90, "whole-90.0"},
        {"half", 90.5, "half-90.5"},
        {"before", -90, "before--90.0"},
        {"tenth", 0.1, "tenth-0.1"},
    };
    for (const Row& row : rows) {
        EventStore::Event event;
        // The event identifier is left unset, which makes the service build one from the item and
        // the start.
        event.calendarItemIdentifier = QString::fromUtf8(row.item);
        event.start = kit::Date::fromSecondsSince1970(row.start);
        event.end = *event.start + 3600;
        event.calendarId = QStringLiteral("work");
        store.events.push_back(event);
    }
    started();
    std::vector<std::string> expected;
    for (const Row& row : rows) {
        expected.push_back(row.id);
    }
    // Both lists are sorted because the names are the subject here, not the order.
    std::sort(expected.begin(), expected.end());
    auto ids = idsOf(service->events());
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, expected);

    clock.advance(5);
    service->refresh(false);
    auto again = idsOf(service->events());
    std::sort(again.begin(), again.end());
    // The names must not depend on the time of the refresh, or the same event would look like a
    // new one after each read.
    EXPECT_EQ(again, expected);
}

TEST_F(CalendarServiceTest, TheColourRuleGivesSrgbComponentsOrGrey) {
    struct Row {
        std::optional<QString> text;
        CalendarColor color;
    };
    // Three-digit hex and colour names are understood as well. Black is a valid colour and must
    // not be confused with a failure, for which the row holds the default grey: five digits,
    // unknown words, and an empty or missing text.
    const Row rows[] = {
        {QStringLiteral("#336699"), {0.2, 0.4, 0.6}},
        {QStringLiteral("#F00"), {1, 0, 0}},
        {QStringLiteral("green"), {0, 128 / 255.0, 0}},
        {QStringLiteral("#000000"), {0, 0, 0}},
        {QStringLiteral("#12345"), {}},
        {QStringLiteral("not a colour"), {}},
        {QString(), {}},
        {std::nullopt, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.value_or(QStringLiteral("(none)")).toStdString());
        const CalendarColor color = calendarColor(row.text);
        EXPECT_DOUBLE_EQ(color.red, row.color.red);
        EXPECT_DOUBLE_EQ(color.green, row.color.green);
        EXPECT_DOUBLE_EQ(color.blue, row.color.blue);
    }
}

TEST_F(CalendarServiceTest, OnlyAChangedFilterRefreshes) {
    started();
    const auto before = store.queries.size();
    // Equal to the filter already in place, so neither a query nor a signal may follow.
    service->setFilter(CalendarFilter{});
    EXPECT_EQ(store.queries.size(), before);
    EXPECT_EQ(notified.filter, 0);

    CalendarFilter filter;
    filter.daysAhead = 8;
    service->setFilter(filter);
    ASSERT_EQ(store.queries.size(), before + 1);
    // A new filter is no reason to distrust the store's data, so the refresh is a soft one.
    EXPECT_FALSE(store.queries.back().hard);
    EXPECT_EQ(notified.filter, 1);
    EXPECT_EQ(service->filter(), filter);
}

TEST_F(CalendarServiceTest, VisibleCalendarsChooseWhatIsRead) {
    store.calendars = {{"work", "Work", {}}, {"home", "Home", {}}};
    store.events = {storeEvent("w", "2026-03-11T08:00:00Z", "2026-03-11T09:00:00Z", "work"),
                    storeEvent("h", "2026-03-11T09:00:00Z", "2026-03-11T10:00:00Z", "home")};
    started();
    EXPECT_EQ(idsOf(service->events()), (std::vector<std::string>{"w", "h"}));

    CalendarFilter filter;
    filter.visibleCalendars = {QStringLiteral("home"), QStringLiteral("gone")};
    service->setFilter(filter);
    // The identifiers are passed in sorted order, and the one the store does not know is not
    // removed.
    EXPECT_EQ(store.queries.back().calendarIds, (QStringList{"gone", "home"}));
    EXPECT_EQ(idsOf(service->events()), (std::vector<std::string>{"h"}));

    // Moves time on, so that the refresh below can be told from the earlier one by its time.
    clock.advance(60);
    // A choice with no existing calendar must show nothing. If the unknown identifier were
    // dropped, the choice would be empty, and an empty choice reads everything. The refresh still
    // counts, and the list of calendars stays complete.
    filter.visibleCalendars = {QStringLiteral("gone")};
    service->setFilter(filter);
    EXPECT_TRUE(service->events().empty());
    EXPECT_EQ(service->lastRefresh(), clock.now());
    EXPECT_EQ(service->calendars().size(), 2u);
}

TEST_F(CalendarServiceTest, AnAnswerOvertakenByALaterRefreshIsDropped) {
    store.events = {storeEvent("old", "2026-03-11T08:00:00Z", "2026-03-11T09:00:00Z")};
    // Answers now wait until they are released, which lets the test deliver them out of order.
    store.holdFetches = true;
    make();
    int done = 0;
    service->start([&done] { ++done; });
    service->refresh(false);
    // Fetch 0 belongs to start() and fetch 1 to the later refresh.
    ASSERT_EQ(store.heldFetches(), 2u);

    store.releaseFetch(1);
    EXPECT_EQ(idsOf(service->events()), (std::vector<std::string>{"old"}));
    store.events = {storeEvent("new", "2026-03-11T08:00:00Z", "2026-03-11T09:00:00Z")};
    // Delivers the older answer last. The list must stay as the later refresh left it.
    store.releaseFetch(0);
    EXPECT_EQ(idsOf(service->events()), (std::vector<std::string>{"old"}));
    EXPECT_EQ(done, 1); // start is settled though its answer came too late to count
}

// The window is computed from the negated days behind and from the days ahead plus one, so INT_MIN
// and INT_MAX respectively would overflow. In those cases no window is formed, and the previous
// events and refresh time are kept.
TEST_F(CalendarServiceTest, DayCountsAtTheEndsOfTheIntegerRangeNeverWrap) {
    struct Row {
        const char* name;
        int daysBehind;
        int daysAhead;
        bool formsWindow;
    };
    // The last two rows are the largest values that still work: INT_MAX can be negated, and
    // INT_MAX - 1 can grow by one.
    const Row rows[] = {
        {"behind cannot be negated", INT_MIN, 7, false},
        {"ahead cannot grow by one", 7, INT_MAX, false},
        {"largest behind", INT_MAX, 7, true},
        {"largest ahead that grows", 7, INT_MAX - 1, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        store.calendars = {{"work", "Work", {}}};
        store.events = {storeEvent("kept", "2026-03-11T08:00:00Z", "2026-03-11T09:00:00Z")};
        started();
        const auto refreshedAt = service->lastRefresh();
        ASSERT_EQ(idsOf(service->events()), (std::vector<std::string>{"kept"}));

        // Changes both lists in the store, so the checks below can tell which of them the refresh
        // took over.
        store.calendars.push_back({"new", "New", {}});
        store.events.clear();
        clock.advance(60);
        CalendarFilter filter;
        filter.daysBehind = row.daysBehind;
        filter.daysAhead = row.daysAhead;
        service->setFilter(filter);

        // The store is asked even without a window, since the calendars are still wanted.
        EXPECT_EQ(store.queries.back().window.has_value(), row.formsWindow);
        EXPECT_EQ(service->calendars().size(), 2u);
        // The store has no events left, so an empty list means the answer was used, and a list
        // still holding "kept" means the events were left alone.
        EXPECT_EQ(service->events().empty(), row.formsWindow);
        EXPECT_EQ(service->lastRefresh(), row.formsWindow ? std::optional(clock.now()) : refreshedAt);
        // Puts the clock back, so the next row starts from the same moment.
        clock.advance(-60);
    }
}

TEST_F(CalendarServiceTest, ValuesNotifyOnlyWhenTheyChange) {
    store.events = {storeEvent("a", "2026-03-11T08:00:00Z", "2026-03-11T09:00:00Z")};
    started();
    // The counters left out are expected to be 0: access was granted when the service was built,
    // and the filter equals the default.
    EXPECT_EQ(notified, (Notifications{.events = 1, .calendars = 1, .lastRefresh = 1}));

    service->refresh(true);
    // The data is the same and the clock has not moved, so even the time of the last refresh is
    // unchanged, and nothing is signalled.
    EXPECT_EQ(notified, (Notifications{.events = 1, .calendars = 1, .lastRefresh = 1}));

    clock.advance(1);
    store.events[0].title = QStringLiteral("renamed");
    service->refresh(false);
    // The new title and the later time are signalled, while the unchanged calendars are not.
    EXPECT_EQ(notified, (Notifications{.events = 2, .calendars = 1, .lastRefresh = 2}));
}

TEST_F(CalendarServiceTest, NothingReachesAServiceThatIsGone) {
    store.holdFetches = true;
    store.authorization = Authorization::fullAccess;
    make();
    bool done = false;
    // The fetch is held back, so the service is destroyed while an answer is still due.
    service->start([&done] { done = true; });
    service.reset();
    EXPECT_FALSE(store.hasChangeHandler());
    EXPECT_EQ(scheduler.activeCount(), 0u);
    // The late answer must neither touch the destroyed service nor run the callback. That differs
    // from an overtaken answer, which still completes start() as long as the service lives.
    store.releaseFetch(0);
    EXPECT_FALSE(done);
}

} // namespace
} // namespace vumo::services
