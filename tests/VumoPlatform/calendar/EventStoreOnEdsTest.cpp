// GLib's headers use names that Qt defines as macros.
#include <camel/camel.h>
#include <libecal/libecal.h>

#include "VumoPlatform/calendar/linux/EdsEventStore.h"

#include "VumoPlatform/files/AtomicFile.h"

#include "support/EdsCalendars.h"
#include "support/WaitUntil.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <memory>

namespace vumo::platform {
namespace {

// Floating times and all-day dates are read in the user's zone; it is pinned before anything reads it.
const bool zonePinned = test::pinBerlinTimeZone();
// As in the application, before any thread starts: every test here reads the calendar without them.
const bool mailProvidersSkipped = (EdsEventStore::skipMailProviders(), true);

// The identifier the registry knows the calendar by. The store puts it in front of event
// identifiers, so the expected ones below begin with "vumo-work/", and eventsIn reads this
// calendar unless told otherwise.
const QString workId = QStringLiteral("vumo-work");

// A weekly meeting across the change to summer time on 2026-03-29, with one date excluded and one
// occurrence moved from 09:00 to 11:00; an all-day day out; a floating review with its meeting link in
// the notes and the URL; an event without a title.
const QByteArray workCalendar = QByteArray(R"(BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//Vumo tests//EN
)") + test::berlinTimeZone + R"(BEGIN:VEVENT
UID:weekly-standup
DTSTAMP:20260101T000000Z
DTSTART;TZID=Europe/Berlin:20260316T090000
DTEND;TZID=Europe/Berlin:20260316T093000
RRULE:FREQ=WEEKLY;COUNT=6
EXDATE;TZID=Europe/Berlin:20260323T090000
SUMMARY:Standup
LOCATION:https://meet.example.com/standup
END:VEVENT
BEGIN:VEVENT
UID:weekly-standup
DTSTAMP:20260101T000000Z
RECURRENCE-ID;TZID=Europe/Berlin:20260406T090000
DTSTART;TZID=Europe/Berlin:20260406T110000
DTEND;TZID=Europe/Berlin:20260406T113000
SUMMARY:Standup (moved)
END:VEVENT
BEGIN:VEVENT
UID:offsite
DTSTAMP:20260101T000000Z
DTSTART;VALUE=DATE:20260320
DTEND;VALUE=DATE:20260321
SUMMARY:Offsite
END:VEVENT
BEGIN:VEVENT
UID:floating-review
DTSTAMP:20260101T000000Z
DTSTART:20260325T140000
DTEND:20260325T150000
SUMMARY:Review
DESCRIPTION:Join at https://video.example.org/review
DESCRIPTION:Bring the figures\, please
URL:https://calendar.example.net/review
END:VEVENT
BEGIN:VEVENT
UID:untitled
DTSTAMP:20260101T000000Z
DTSTART:20260326T100000Z
DTEND:20260326T110000Z
END:VEVENT
END:VCALENDAR
)";

// The parse result is dereferenced unchecked, so the argument has to be a valid ISO 8601 literal.
kit::Date at(const char* iso) {
    return *kit::Date::fromIso8601(iso);
}

std::pair<kit::Date, kit::Date> window(const char* start, const char* end) {
    return {at(start), at(end)};
}

// Wide enough for the whole weekly series, 16 March to 20 April, with occurrences on both sides of
// the change to summer time.
const auto spring = window("2026-03-01T00:00:00Z", "2026-05-01T00:00:00Z");

// Dates are compared as UTC strings so that a failure prints them readably. A missing date becomes
// "none", which matches no expected time.
QString text(const std::optional<kit::Date>& date) {
    return date ? QString::fromStdString(date->toIso8601()) : QStringLiteral("none");
}

// Keeps the order in which the store returned the events. An event without a title shows as
// "(none)", so it still takes a place in the list.
QStringList titles(const std::vector<EventStore::Event>& events) {
    QStringList result;
    for (const auto& event : events) {
        result.append(event.title.value_or(QStringLiteral("(none)")));
    }
    return result;
}

// The result points into the snapshot, so it must not outlive it, and is null when no calendar has
// the identifier. Callers that return from a local snapshot copy the calendar first.
const EventStore::Calendar* calendarNamed(const EventStore::Snapshot& snapshot, const QString& id) {
    const auto found = std::find_if(snapshot.calendars.begin(), snapshot.calendars.end(),
                                    [&](const auto& calendar) { return calendar.id == id; });
    return found == snapshot.calendars.end() ? nullptr : &*found;
}

// GoogleTest builds a fresh fixture for each test. The store is not part of it: each test creates
// its own after the calendars it needs are in the registry.
class EventStoreOnEds : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so the tests may use m_registry
    // without checking it.
    void SetUp() override {
        ASSERT_TRUE(zonePinned);
        ASSERT_TRUE(m_runtime.exists()) << "VUMO_TEST_RUNTIME is not set";
        ASSERT_TRUE(m_calendars.isConnected());
        m_registry = static_cast<ESourceRegistry*>(m_calendars.registry());
    }

    QString path(const QString& name) const { return m_runtime.filePath(name); }

    // A local calendar over `file`, created through the registry as a desktop's calendar app would.
    void addCalendar(const QString& uid, const char* title, const QString& file, const char* color = nullptr,
                     bool enabled = true) {
        // A fatal assertion in a helper returns from the helper alone; the calling test carries on
        // and fails later on the missing calendar. A null colour is passed on as a null string.
        ASSERT_TRUE(m_calendars.addLocalCalendar(uid, QString::fromUtf8(title), file,
                                                 color != nullptr ? QString::fromUtf8(color) : QString(),
                                                 enabled));
    }

    void addWorkCalendar() {
        // The file is written before the calendar is registered, so the events are already there
        // when the calendar is first opened.
        ASSERT_TRUE(writeFileAtomically(path("work.ics"), workCalendar));
        addCalendar(workId, "Work", path("work.ics"), "#aabbcc");
    }

    // Another program rewriting a calendar's file, as it would: a new file renamed over the old one.
    // EDS compares modification times in whole seconds, so each rewrite gets a time of its own.
    void rewrite(const QString& file, const QByteArray& bytes) {
        ASSERT_TRUE(writeFileAtomically(file, bytes));
        // The time is set after the rename, on the new file, because the rename would replace a
        // file stamped earlier. ReadWrite is used since it leaves the content in place, whereas
        // WriteOnly would truncate it.
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::ReadWrite));
        // The counter is raised first, so the first rewrite is stamped 60 seconds ahead of now and
        // the second 120. That keeps two rewrites within the same second distinguishable.
        ASSERT_TRUE(written.setFileTime(QDateTime::currentDateTime().addSecs(60 * ++m_rewrites),
                                        QFileDevice::FileModificationTime));
    }

    // Returns a new reference that the caller must release with g_object_unref, or null when the
    // registry has no source of that identifier.
    ESource* source(const QString& uid) const {
        return e_source_registry_ref_source(m_registry, uid.toUtf8().constData());
    }

    // Turns the store's callback into a return value by waiting for it. On a timeout it records a
    // failure and returns an empty snapshot; a fatal assertion is not possible in a function that
    // returns a value.
    static EventStore::Snapshot fetch(EdsEventStore& store, const EventStore::Query& query) {
        // Shared, so an answer that comes after the wait gave up has somewhere to go.
        auto answer = std::make_shared<std::optional<EventStore::Snapshot>>();
        store.fetch(query, [answer](EventStore::Snapshot snapshot) { *answer = std::move(snapshot); });
        EXPECT_TRUE(test::waitUntil([&] { return answer->has_value(); })) << "no answer to a fetch";
        return answer->value_or(EventStore::Snapshot{});
    }

    // Drops the calendars from the answer. The fetch is never a hard one, so changes seen through
    // this helper arrived without a forced re-sync.
    static std::vector<EventStore::Event> eventsIn(EdsEventStore& store, std::pair<kit::Date, kit::Date> span,
                                                   QStringList calendars = {workId}) {
        return fetch(store, {.hard = false, .calendarIds = calendars, .window = span}).events;
    }

    QDir m_runtime{qEnvironmentVariable("VUMO_TEST_RUNTIME")};
    test::EdsCalendars m_calendars;
    // Borrowed from m_calendars: no reference is taken here and none is released.
    ESourceRegistry* m_registry = nullptr;
    int m_rewrites = 0;
};

TEST_F(EventStoreOnEds, ReadsCalendarsAndExpandedEventsInTheUsersZone) {
    addWorkCalendar();
    // A directory stands where the calendar's file should be, so it exists but cannot be read as a
    // file.
    QDir(m_runtime).mkdir("folder.ics");
    QFile garbage(path("garbage.ics"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // Starts like a calendar and then breaks off with a control byte and a byte that is not valid
    // UTF-8, so the file opens but does not parse.
    garbage.write("BEGIN:VCALENDAR\n\x01\xff not a calendar\n");
    garbage.close();
    addCalendar("vumo-folder", "Folder", path("folder.ics"));
    addCalendar("vumo-garbage", "Garbage", path("garbage.ics"), "#123456");
    // The disabled calendar holds the same events as the work calendar. If it were read, the count
    // of events and the check of their calendar would both fail.
    ASSERT_TRUE(writeFileAtomically(path("hidden.ics"), workCalendar));
    addCalendar("vumo-hidden", "Hidden", path("hidden.ics"), "#654321", false);

    EdsEventStore store;
    EXPECT_EQ(store.authorizationStatus(), EventStore::Authorization::fullAccess);
    std::optional<bool> granted;
    // The callback writes to locals of this test by reference, so the test waits for the answer
    // before going on.
    store.requestFullAccess([&](bool answer, std::optional<QString> error) {
        granted = answer;
        EXPECT_EQ(error, std::nullopt);
    });
    EXPECT_EQ(granted, std::nullopt) << "answered before returning";
    ASSERT_TRUE(test::waitUntil([&] { return granted.has_value(); }));
    EXPECT_TRUE(*granted);
    int notices = 0;
    // Installed before the first fetch, so that notices caused by opening the calendars would be
    // counted at the end of the test.
    store.setChangeHandler([&] { ++notices; });

    // Every enabled calendar, the store's own among them; none whose file is unreadable is left out.
    const auto all = fetch(store, {.hard = false, .calendarIds = {}, .window = spring});
    QStringList ids;
    for (const auto& calendar : all.calendars) {
        ids.append(calendar.id);
    }
    // Sorted because the order of calendars is not part of what is tested.
    ids.sort();
    EXPECT_EQ(ids, QStringList({"birthdays", "system-calendar", "vumo-folder", "vumo-garbage", "vumo-work"}));
    ASSERT_NE(calendarNamed(all, workId), nullptr);
    EXPECT_EQ(*calendarNamed(all, workId), (EventStore::Calendar{workId, "Work", "#aabbcc"}));
    EXPECT_EQ(calendarNamed(all, "system-calendar")->title, "Personal");
    EXPECT_EQ(calendarNamed(all, "vumo-garbage")->color, "#123456");
    // The unreadable calendars contribute nothing while the work calendar loads.
    EXPECT_EQ(all.events.size(), 8u);
    // The eight are five standups (six in the rule, less the excluded 23 March), the day out, the
    // review and the untitled event.
    for (const auto& event : all.events) {
        EXPECT_EQ(event.calendarId, workId) << event.title.value_or("(none)").toStdString();
    }

    // One expected event. A null pointer means the field must be absent, not merely empty, and the
    // defaults let a row stop at its last interesting field.
    struct Row {
        // Calendar and UID for a single event. An occurrence of a series adds its original start
        // in UTC, which tells the occurrences apart and stays the same when one is moved.
        const char* id;
        const char* start;
        const char* end;
        const char* title;
        bool allDay = false;
        const char* location = nullptr;
        const char* notes = nullptr;
        const char* url = nullptr;
    };
    // Listed by start time. The all-day event of 20 March runs from midnight in Berlin, 23:00Z the
    // day before, to one second before the next midnight, 22:59:59Z. The review's two DESCRIPTION
    // lines come back joined by a newline, with the escaped comma restored.
    const Row rows[] = {
        // Winter time, then summer time: the same 09:00 is an hour earlier in UTC.
        {"vumo-work/weekly-standup/20260316T080000Z", "2026-03-16T08:00:00Z", "2026-03-16T08:30:00Z",
         "Standup", false, "https://meet.example.com/standup"},
        {"vumo-work/offsite", "2026-03-19T23:00:00Z", "2026-03-20T22:59:59Z", "Offsite", true},
        {"vumo-work/floating-review", "2026-03-25T13:00:00Z", "2026-03-25T14:00:00Z", "Review", false,
         nullptr, "Join at https://video.example.org/review\nBring the figures, please",
         "https://calendar.example.net/review"},
        {"vumo-work/untitled", "2026-03-26T10:00:00Z", "2026-03-26T11:00:00Z", nullptr},
        {"vumo-work/weekly-standup/20260330T070000Z", "2026-03-30T07:00:00Z", "2026-03-30T07:30:00Z",
         "Standup", false, "https://meet.example.com/standup"},
        // Moved to 11:00, still named by its original start.
        {"vumo-work/weekly-standup/20260406T070000Z", "2026-04-06T09:00:00Z", "2026-04-06T09:30:00Z",
         "Standup (moved)"},
        {"vumo-work/weekly-standup/20260413T070000Z", "2026-04-13T07:00:00Z", "2026-04-13T07:30:00Z",
         "Standup", false, "https://meet.example.com/standup"},
        {"vumo-work/weekly-standup/20260420T070000Z", "2026-04-20T07:00:00Z", "2026-04-20T07:30:00Z",
         "Standup", false, "https://meet.example.com/standup"},
    };
    auto events = eventsIn(store, spring);
    // Brings the events into the order of the rows. No two starts are equal, so the order is fully
    // determined.
    std::sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
    // Fatal, because the loop below indexes events by the number of rows.
    ASSERT_EQ(events.size(), std::size(rows)) << titles(events).join(", ").toStdString();
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        const auto& event = events[i];
        SCOPED_TRACE(row.id);
        EXPECT_EQ(event.eventIdentifier, QString(row.id));
        // The second part of the identifier is the UID:
        // "vumo-work/weekly-standup/20260316T080000Z" gives "weekly-standup", and
        // "vumo-work/offsite" gives "offsite". Occurrences of a series therefore share it.
        EXPECT_EQ(event.calendarItemIdentifier, QString(row.id).section('/', 1, 1));
        EXPECT_EQ(event.calendarId, workId);
        EXPECT_EQ(text(event.start), row.start);
        EXPECT_EQ(text(event.end), row.end);
        EXPECT_EQ(event.title, row.title ? std::optional<QString>(row.title) : std::nullopt);
        EXPECT_EQ(event.isAllDay, row.allDay);
        EXPECT_EQ(event.location, row.location ? std::optional<QString>(row.location) : std::nullopt);
        EXPECT_EQ(event.notes, row.notes ? std::optional<QString>(row.notes) : std::nullopt);
        EXPECT_EQ(event.url, row.url ? std::optional<QUrl>(QUrl(row.url)) : std::nullopt);
    }

    // Windows are half open: an event that ends where one starts, or starts where one ends, is not in it.
    const struct {
        // The first window touches the standup's end and the day out's start and finds neither;
        // one second more on each side finds both. A window from 22:59:59Z on 20 March still finds
        // the day out, whose underlying end is midnight, 23:00Z. The excluded 23 March and the
        // moved meeting's old slot on 6 April are empty.
        std::pair<kit::Date, kit::Date> span;
        QStringList titles;
    } windows[] = {
        {window("2026-03-16T08:30:00Z", "2026-03-19T23:00:00Z"), {}},
        {window("2026-03-16T08:29:59Z", "2026-03-19T23:00:01Z"), {"Standup", "Offsite"}},
        {window("2026-03-20T23:00:00Z", "2026-03-25T13:00:01Z"), {"Review"}},
        {window("2026-03-20T22:59:59Z", "2026-03-21T00:00:00Z"), {"Offsite"}},
        {window("2026-03-23T00:00:00Z", "2026-03-24T00:00:00Z"), {}},
        {window("2026-04-06T07:00:00Z", "2026-04-06T08:00:00Z"), {}},
        {window("2026-04-06T09:29:00Z", "2026-04-06T10:00:00Z"), {"Standup (moved)"}},
    };
    for (const auto& row : windows) {
        SCOPED_TRACE(text(row.span.first).toStdString());
        // The lists are compared unsorted, so the store must return the standup before the day
        // out.
        EXPECT_EQ(titles(eventsIn(store, row.span)), row.titles);
    }

    // Only the chosen calendars are read; an identifier that names no calendar is ignored, and so is a
    // disabled one.
    EXPECT_TRUE(eventsIn(store, spring, {"system-calendar", "vumo-hidden", "no-such-calendar"}).empty());
    EXPECT_EQ(eventsIn(store, spring, {"vumo-garbage", workId, "no-such-calendar"}).size(), std::size(rows));
    // Without a window the store returns calendars but no events.
    const auto calendarsOnly = fetch(store, {.hard = false, .calendarIds = {}, .window = std::nullopt});
    EXPECT_EQ(calendarsOnly.calendars, all.calendars);
    EXPECT_TRUE(calendarsOnly.events.empty());
    // Local calendars cannot re-sync; a hard fetch reads the same.
    const auto hard = fetch(store, {.hard = true, .calendarIds = {}, .window = spring});
    EXPECT_EQ(hard.calendars, all.calendars);
    EXPECT_EQ(hard.events, all.events);

    // Opening the calendars and their first report of what they hold is no change.
    test::waitUntil([] { return false; }, 3000);
    // The condition of the wait above never holds, so it runs its full time and gives late notices
    // a chance to arrive.
    EXPECT_EQ(notices, 0);
}

TEST_F(EventStoreOnEds, ChangesByAnyoneReachTheHandler) {
    addWorkCalendar();
    EdsEventStore store;
    int notices = 0;
    store.setChangeHandler([&] { ++notices; });
    // The handler learns of changes to calendars once they have been read.
    ASSERT_EQ(eventsIn(store, spring).size(), 8u);

    // The day out becomes a retro, and the moved meeting moves again, keeping its name.
    QByteArray rewritten = workCalendar;
    // QByteArray::replace changes nothing when the text is not found, so these strings must match
    // workCalendar exactly. RECURRENCE-ID is left alone: it is what the occurrence's identifier
    // comes from.
    rewritten.replace("SUMMARY:Offsite", "SUMMARY:Retro");
    rewritten.replace("DTSTART;TZID=Europe/Berlin:20260406T110000",
                      "DTSTART;TZID=Europe/Berlin:20260406T140000");
    rewritten.replace("DTEND;TZID=Europe/Berlin:20260406T113000", "DTEND;TZID=Europe/Berlin:20260406T143000");

    // Fetches anew on each call, so waiting on it polls the store. The event is returned by value
    // because the fetched list is gone afterwards.
    const auto eventNamed = [&](const QString& title) -> std::optional<EventStore::Event> {
        for (const auto& event : eventsIn(store, spring)) {
            if (event.title == title) {
                return event;
            }
        }
        return std::nullopt;
    };
    // Asks without a window, as the events are not needed, and copies the calendar out before its
    // snapshot is destroyed.
    const auto calendar = [&](const QString& id) {
        const auto snapshot = fetch(store, {.hard = false, .calendarIds = {}, .window = std::nullopt});
        const auto* found = calendarNamed(snapshot, id);
        return found != nullptr ? std::optional(*found) : std::nullopt;
    };
    const auto colorOf = [&](const char* uid, const char* color) {
        ESource* travel = source(uid);
        ASSERT_NE(travel, nullptr);
        e_source_selectable_set_color(
            E_SOURCE_SELECTABLE(e_source_get_extension(travel, E_SOURCE_EXTENSION_CALENDAR)), color);
        GError* error = nullptr;
        // Setting the colour alters this process's copy of the source; writing it sends the change
        // to the registry service, from where others learn of it.
        EXPECT_TRUE(e_source_write_sync(travel, nullptr, &error)) << (error ? error->message : "");
        g_clear_error(&error);
        g_object_unref(travel);
    };

    // The changes run in order and build on each other: the travel calendar is added, recoloured
    // and then removed, and the last row looks for the event written in the second.
    const struct {
        const char* change;
        std::function<void()> make;
        std::function<bool()> seen;
    } changes[] = {
        {"the calendar's file rewritten by another program", [&] { rewrite(path("work.ics"), rewritten); },
         [&] {
             // 14:00 in Berlin is 12:00Z in summer time, while the identifier keeps the original
             // 09:00, 07:00Z.
             const auto moved = eventNamed("Standup (moved)");
             return eventNamed("Retro") && moved &&
                    moved->eventIdentifier == "vumo-work/weekly-standup/20260406T070000Z" &&
                    text(moved->start) == "2026-04-06T12:00:00Z";
         }},
        {"an event written by another client",
         [&] {
             GError* error = nullptr;
             ESource* work = source(workId);
             // A client of its own, so the change reaches the store by way of the calendar
             // service. The -1 tells the call not to wait for the backend to be connected.
             EClient* client = e_cal_client_connect_sync(work, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, guint32(-1),
                                                         nullptr, &error);
             // Released before the assertion, which may leave the lambda early.
             g_object_unref(work);
             ASSERT_NE(client, nullptr) << error->message;
             ICalComponent* planning = i_cal_component_new_from_string(
                 "BEGIN:VEVENT\r\nUID:planning\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20260401T120000Z\r\n"
                 "DTEND:20260401T130000Z\r\nSUMMARY:Planning\r\nEND:VEVENT\r\n");
             EXPECT_TRUE(e_cal_client_create_object_sync(E_CAL_CLIENT(client), planning,
                                                         E_CAL_OPERATION_FLAG_NONE, nullptr, nullptr, &error))
                 << (error ? error->message : "");
             g_clear_error(&error);
             g_object_unref(planning);
             g_object_unref(client);
         },
         [&] {
             const auto planning = eventNamed("Planning");
             return planning && text(planning->start) == "2026-04-01T12:00:00Z";
         }},
        {"a calendar added", [&] { addCalendar("vumo-travel", "Travel", path("travel.ics"), "#00aa00"); },
         [&] {
             // An empty optional compares unequal to a calendar, so this stays false until the
             // calendar appears with the right title and colour.
             return calendar("vumo-travel") == EventStore::Calendar{"vumo-travel", "Travel", "#00aa00"};
         }},
        {"a calendar recoloured", [&] { colorOf("vumo-travel", "#aa0000"); },
         [&] {
             return calendar("vumo-travel") == EventStore::Calendar{"vumo-travel", "Travel", "#aa0000"};
         }},
        {"a calendar removed",
         [&] {
             ESource* travel = source("vumo-travel");
             ASSERT_NE(travel, nullptr);
             GError* error = nullptr;
             EXPECT_TRUE(e_source_remove_sync(travel, nullptr, &error)) << (error ? error->message : "");
             g_clear_error(&error);
             g_object_unref(travel);
         },
         [&] { return !calendar("vumo-travel") && calendar(workId); }},
        {"the calendar factory gone, and started again by the bus when next asked",
         [&] {
             // The bus knows which process owns the calendar factory's name, so the signal goes to
             // the one serving this session.
             const auto factory = QDBusConnection::sessionBus().interface()->servicePid(
                 "org.gnome.evolution.dataserver.Calendar8");
             ASSERT_TRUE(factory.isValid()) << factory.error().message().toStdString();
             ASSERT_EQ(::kill(pid_t(factory.value()), SIGTERM), 0);
         },
         [&] { return eventNamed("Planning").has_value(); }},
    };
    for (const auto& row : changes) {
        SCOPED_TRACE(row.change);
        // Reset before the change is made, so a notice that arrives while it is being made still
        // counts.
        notices = 0;
        row.make();
        // No fetch happens between the change and this wait, so the notice has to come without the
        // store being asked. The polling fetches start with the next line.
        EXPECT_TRUE(test::waitUntil([&] { return notices > 0; }, 10000)) << "no notice";
        EXPECT_TRUE(test::waitUntil(row.seen, 10000)) << "the next fetch does not show the change";
    }

    // Without a handler nothing is called, while the store still reads the change.
    store.setChangeHandler({});
    notices = 0;
    // Restores the original text, in which the retro is the day out again. Finding "Offsite"
    // therefore proves that this rewrite was read.
    rewrite(path("work.ics"), workCalendar);
    EXPECT_TRUE(test::waitUntil([&] { return eventNamed("Offsite").has_value(); }, 10000));
    // Waits out the full time, since a call to the removed handler could come after the change is
    // already readable.
    test::waitUntil([] { return false; }, 3000);
    EXPECT_EQ(notices, 0);
}

TEST_F(EventStoreOnEds, LoadsNoMailProviderAndLeavesTheEnvironmentAsItWas) {
    addWorkCalendar();
    EdsEventStore store;
    // The fetch makes the store open the registry and do its work before the providers are
    // examined.
    EXPECT_FALSE(fetch(store, {}).calendars.empty());
    // Only Camel's own virtual folders, which need no module.
    QStringList protocols;
    // TRUE asks Camel to load the provider modules it can find, so the list shows what could be
    // loaded, not just what has been so far.
    GList* providers = camel_provider_list(TRUE);
    for (GList* item = providers; item != nullptr; item = item->next) {
        protocols << QString::fromUtf8(static_cast<CamelProvider*>(item->data)->protocol);
    }
    // Frees the list alone; the providers in it belong to Camel.
    g_list_free(providers);
    // An exact match fails on an extra provider as well as on a missing one, and the joined string
    // names them in the failure.
    EXPECT_EQ(protocols.join(u' ').toStdString(), "vfolder");
    EXPECT_FALSE(qEnvironmentVariableIsSet("EDS_CAMEL_PROVIDER_DIR"));
}

} // namespace
} // namespace vumo::platform
