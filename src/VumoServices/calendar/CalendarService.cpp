/*
 * Keeps a filtered copy of the user's calendars and events and signals when it changes. refresh()
 * turns the filter into a window of whole local days and asks the store for a snapshot; apply()
 * converts, filters and sorts the answer, unless a newer refresh has begun meanwhile. Refreshes
 * come from start(), a repeating timer, the store's change handler and setFilter(). Queries such
 * as upcoming() and grouped() work on the kept events and do not go to the store.
 */
#include "VumoServices/calendar/CalendarService.h"

#include "VumoServices/calendar/CalendarColors.h"
#include "VumoServices/calendar/LocalDays.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <iterator>
#include <map>

namespace vumo::services {

namespace {

using platform::EventStore;

QString untitled() {
    return QStringLiteral("Untitled");
}

// The start as the shortest decimal that reads back to the same double, whole numbers keeping ".0",
// so that an identifier made from it stays the same from one read to the next.
QString startSuffix(kit::Date start) {
    const double seconds = start.secondsSince1970();
    std::array<char, 64> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), seconds);
    std::string text(buffer.data(), error == std::errc{} ? end : buffer.data());
    // 1700000123 gains ".0", while 1700000123.5 and an exponent form such as "1.7e+09" stay as
    // they are. Infinity and not-a-number also lack both characters, hence the finite check.
    if (std::isfinite(seconds) && text.find_first_of(".e") == std::string::npos) {
        text += ".0";
    }
    return QString::fromStdString(text);
}

// Titles in the order a file browser lists names: case-insensitive, digit runs by value. Qt
// compares code points in the C locale, so a system without a language sorts as English does.
QCollator titleCollator() {
    QLocale locale;
    if (locale.language() == QLocale::C) {
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    }
    QCollator collator(locale);
    // Puts "Team 2" before "Team 10".
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

bool isUsable(const std::optional<kit::Date>& date) {
    return date && std::isfinite(date->secondsSince1970());
}

} // namespace

// Reads the present authorisation without asking the user, so that start() knows whether a request
// is needed.
CalendarService::CalendarService(platform::EventStore& store, const kit::ClockSource& clock,
                                 platform::Scheduler& scheduler, QObject* parent)
    : QObject(parent), m_store(store), m_clock(clock), m_scheduler(scheduler),
      m_access(calendarAccess(store.authorizationStatus())) {}

CalendarService::~CalendarService() {
    stop();
}

void CalendarService::setFilter(const CalendarFilter& filter) {
    if (filter == m_filter) {
        return;
    }
    m_filter = filter;
    // Listeners see the new filter while the events are still those of the old one; the refresh
    // follows.
    emit filterChanged();
    refresh(false);
}

void CalendarService::start(std::function<void()> done) {
    // Takes the service as an argument instead of capturing it, because it may run later from the
    // store's answer, where weakCallback() supplies the object. `done` may be empty; without
    // access it is called straight away, otherwise once the first refresh has settled.
    auto proceed = [done = std::move(done)](CalendarService* self) {
        if (self->m_access != CalendarAccess::granted) {
            if (done) {
                done();
            }
            return;
        }
        // Observing starts before the first fetch, so a change made while that fetch is under way
        // brings a newer refresh instead of being missed.
        self->observeChanges();
        self->scheduleTimer();
        self->refresh(true, done);
    };
    if (m_access == CalendarAccess::notDetermined) {
        m_store.requestFullAccess(
            platform::weakCallback(this, [proceed = std::move(proceed)](CalendarService* self, bool granted,
                                                                        const std::optional<QString>& error) {
                self->requestAnswered(granted, error);
                proceed(self);
            }));
        return;
    }
    proceed(this);
}

// Runs before the rest of start(), which decides by the access set here. When there is an error,
// `granted` is ignored and the store's own status counts.
void CalendarService::requestAnswered(bool granted, const std::optional<QString>& error) {
    if (error) {
        setAccess(calendarAccess(m_store.authorizationStatus()));
        setRequestError(error);
        return;
    }
    // A refusal alone does not tell denied from restricted or write-only, so the store is asked
    // which it is.
    setAccess(granted ? CalendarAccess::granted : calendarAccess(m_store.authorizationStatus()));
    setRequestError(std::nullopt);
}

// Ends only the triggers. Events already held stay, and a fetch under way is still applied, as the
// generation does not change.
void CalendarService::stop() {
    if (m_observing) {
        m_store.setChangeHandler({});
        m_observing = false;
    }
    if (m_timer != 0) {
        m_scheduler.cancel(m_timer);
        m_timer = 0;
    }
}

void CalendarService::observeChanges() {
    // The store keeps one handler, so installing again replaces the earlier observation.
    m_store.setChangeHandler(
        platform::weakCallback(this, [](CalendarService* self) { self->refresh(false); }));
    m_observing = true;
}

void CalendarService::scheduleTimer() {
    // Cancelling first keeps a repeated start() from leaving two timers running.
    if (m_timer != 0) {
        m_scheduler.cancel(m_timer);
    }
    m_timer = m_scheduler.scheduleRepeating(
        refreshInterval, platform::weakCallback(this, [](CalendarService* self) { self->refresh(true); }));
}

void CalendarService::refresh(bool hard) {
    refresh(hard, {});
}

void CalendarService::refresh(bool hard, std::function<void()> settled) {
    // Numbers each refresh so that late answers can be told apart: if 5 is answered after 6 has
    // begun, its snapshot is dropped. Counting before the access check also voids a fetch under
    // way when access has been lost.
    const std::uint64_t generation = ++m_generation;
    if (m_access != CalendarAccess::granted) {
        setEvents({});
        setCalendars({});
        if (settled) {
            settled();
        }
        return;
    }

    // Whole calendar days in the user's zone, so a clock change inside the window moves no edge off
    // midnight. Day counts at the ends of the integer range have no window rather than a wrapped one.
    const QDate todayDate = localDay(m_clock.now());
    const std::optional<kit::Date> today = startOfLocalDay(todayDate);
    std::optional<std::pair<kit::Date, kit::Date>> window;
    if (today && m_filter.daysBehind != INT_MIN && m_filter.daysAhead != INT_MAX) {
        const auto windowStart =
            startOfLocalDay(todayDate.addDays(-static_cast<qint64>(m_filter.daysBehind)));
        // One day beyond daysAhead, so that the last day is covered whole: on 15 June with 7 days
        // each way the window runs from 8 June 00:00 to 23 June 00:00.
        const auto windowEnd =
            startOfLocalDay(todayDate.addDays(static_cast<qint64>(m_filter.daysAhead) + 1));
        if (windowStart && windowEnd) {
            window = std::pair{*windowStart, *windowEnd};
        }
    }

    QStringList calendarIds(m_filter.visibleCalendars.begin(), m_filter.visibleCalendars.end());
    // A QSet has no dependable order; sorting gives equal filters equal queries.
    calendarIds.sort();
    const bool windowFormed = window.has_value();
    // Sent even when no window could be formed, because apply() still takes the calendar list from
    // the answer.
    m_store.fetch(
        EventStore::Query{hard, calendarIds, window},
        platform::weakCallback(this, [generation, today, windowFormed, settled = std::move(settled)](
                                         CalendarService* self, const EventStore::Snapshot& snapshot) {
            if (generation == self->m_generation) {
                self->apply(snapshot, today, windowFormed);
            }
            // Called for an outdated snapshot too, so that whoever waits on start() is not left
            // hanging when another refresh overtakes the first.
            if (settled) {
                settled();
            }
        }));
}

void CalendarService::apply(const EventStore::Snapshot& snapshot, std::optional<kit::Date> today,
                            bool windowFormed) {
    std::vector<CalendarSource> sources;
    sources.reserve(snapshot.calendars.size());
    for (const EventStore::Calendar& calendar : snapshot.calendars) {
        const CalendarColor color = calendarColor(calendar.color);
        sources.push_back(CalendarSource{calendar.id, calendar.title, color.red, color.green, color.blue});
    }
    setCalendars(std::move(sources));

    // False when the store has no calendars, or when the filter names only calendars that are
    // gone. The events are then cleared, and this still counts as a completed refresh.
    const bool anyChosen = std::any_of(
        snapshot.calendars.begin(), snapshot.calendars.end(), [this](const EventStore::Calendar& c) {
            return m_filter.visibleCalendars.isEmpty() || m_filter.visibleCalendars.contains(c.id);
        });
    if (!anyChosen) {
        setEvents({});
        setLastRefresh(m_clock.now());
        return;
    }
    // Without a window the fetched events say nothing about the wanted days, so the earlier events
    // and refresh time stay.
    if (!windowFormed || !today) {
        return;
    }

    std::vector<CalendarEvent> events;
    for (const EventStore::Event& storeEvent : snapshot.events) {
        // The parameter hides the method of the same name, hence this->. Events without a usable
        // start or end drop out before the filter sees them.
        if (auto event = this->snapshot(storeEvent, snapshot.calendars); event && include(*event, *today)) {
            events.push_back(std::move(*event));
        }
    }
    // Events with equal starts keep the store's order. upcoming() depends on this sorting to find
    // the earliest one first.
    std::stable_sort(events.begin(), events.end(),
                     [](const CalendarEvent& a, const CalendarEvent& b) { return a.start < b.start; });
    setEvents(std::move(events));
    setLastRefresh(m_clock.now());
}

std::optional<CalendarEvent>
CalendarService::snapshot(const EventStore::Event& event,
                          const std::vector<EventStore::Calendar>& calendars) const {
    // A start or end that is no number cannot be placed on a day or ordered.
    if (!isUsable(event.start) || !isUsable(event.end)) {
        return std::nullopt;
    }
    CalendarEvent result;
    // Occurrences of a repeating event can share an item identifier, so the start is added to tell
    // them apart, as in "abc-1700000123.0".
    result.id = event.eventIdentifier.value_or(event.calendarItemIdentifier + QLatin1Char('-') +
                                               startSuffix(*event.start));
    result.title = event.title.value_or(untitled());
    result.start = *event.start;
    result.end = *event.end;
    result.isAllDay = event.isAllDay;
    if (event.location) {
        if (QString location = event.location->trimmed(); !location.isEmpty()) {
            result.location = std::move(location);
        }
    }
    if (event.calendarId) {
        const auto calendar =
            std::find_if(calendars.begin(), calendars.end(),
                         [&](const EventStore::Calendar& c) { return c.id == *event.calendarId; });
        // A calendar absent from the snapshot gives the default grey, while the event still keeps
        // its calendar id.
        result.calendarColor = calendarColor(calendar == calendars.end() ? std::nullopt : calendar->color);
        result.calendarID = *event.calendarId;
    }
    result.meetingURL = m_detector.detect(event.url, event.notes, event.location);
    return result;
}

std::vector<CalendarService::Day> CalendarService::grouped() const {
    // Keyed by Julian day number, so the map yields the days in date order. An event lasting
    // several days is listed only under the day it starts.
    std::map<qint64, Day> days;
    for (const CalendarEvent& event : m_events) {
        const QDate date = localDay(event.start);
        auto [entry, added] = days.try_emplace(date.toJulianDay());
        if (added) {
            // If the zone gives no start for that day, the first event's own start stands in.
            entry->second.day = startOfLocalDay(date).value_or(event.start);
        }
        entry->second.events.push_back(event);
    }
    std::vector<Day> result;
    result.reserve(days.size());
    for (auto& [julianDay, day] : days) {
        std::stable_sort(day.events.begin(), day.events.end(),
                         [](const CalendarEvent& a, const CalendarEvent& b) { return a.start < b.start; });
        result.push_back(std::move(day));
    }
    return result;
}

namespace {

// The start must lie after now, and the far limit is included: at 10:00 with 900 seconds, 10:15:00
// counts but 10:00:00 and 10:15:01 do not. All-day events never match.
bool startsWithin(const CalendarEvent& event, kit::Date now, kit::TimeInterval seconds) {
    return !event.isAllDay && event.start > now && event.start - now <= seconds;
}

} // namespace

std::optional<CalendarEvent> CalendarService::upcoming(kit::TimeInterval seconds) const {
    const kit::Date now = m_clock.now();
    const auto found = std::find_if(m_events.begin(), m_events.end(), [&](const CalendarEvent& event) {
        return startsWithin(event, now, seconds);
    });
    return found == m_events.end() ? std::nullopt : std::optional<CalendarEvent>(*found);
}

std::vector<CalendarEvent> CalendarService::startingWithin(kit::TimeInterval seconds) const {
    const kit::Date now = m_clock.now();
    std::vector<CalendarEvent> due;
    std::copy_if(m_events.begin(), m_events.end(), std::back_inserter(due),
                 [&](const CalendarEvent& event) { return startsWithin(event, now, seconds); });
    return due;
}

// The checks add up: an all-day event that also spans several days needs both flags. Showing past
// events lifts only the last check.
bool CalendarService::include(const CalendarEvent& event, kit::Date today) const {
    if (event.isAllDay && !m_filter.showAllDayEvents) {
        return false;
    }
    if (event.isMultiDay() && !m_filter.showMultiDayEvents) {
        return false;
    }
    if (m_filter.showPastEventsToday) {
        return true;
    }
    // Meetings of today that are over are clutter; those of earlier days in the window stay.
    return !(localDay(event.start) == localDay(today) && event.end < m_clock.now());
}

void CalendarService::setEvents(std::vector<CalendarEvent> events) {
    // A refresh that finds the same events emits nothing. The new list is stored before the
    // signal, so listeners already read it.
    if (events != m_events) {
        m_events = std::move(events);
        emit eventsChanged();
    }
}

// Ordered when first read: a collator's ICU code and data cost a notch that only looks for upcoming
// events two megabytes.
const std::vector<CalendarSource>& CalendarService::calendars() const {
    // The sorted copy is kept until setCalendars() drops it, so the returned reference must not be
    // held across a calendar change.
    if (!m_calendarsByTitle) {
        std::vector<CalendarSource> ordered = m_calendars;
        const QCollator collator = titleCollator();
        std::stable_sort(ordered.begin(), ordered.end(),
                         [&collator](const CalendarSource& a, const CalendarSource& b) {
                             return collator.compare(a.title, b.title) < 0;
                         });
        m_calendarsByTitle = std::move(ordered);
    }
    return *m_calendarsByTitle;
}

void CalendarService::setCalendars(std::vector<CalendarSource> calendars) {
    if (calendars != m_calendars) {
        m_calendars = std::move(calendars);
        // Dropped before the signal, so that a listener calling calendars() gets the new list, not
        // the old order.
        m_calendarsByTitle.reset();
        emit calendarsChanged();
    }
}

// Only records and signals the access. Events already held stay until the next refresh() finds
// access missing and clears them.
void CalendarService::setAccess(CalendarAccess access) {
    if (access != m_access) {
        m_access = access;
        emit accessChanged();
    }
}

void CalendarService::setLastRefresh(std::optional<kit::Date> lastRefresh) {
    if (lastRefresh != m_lastRefresh) {
        m_lastRefresh = lastRefresh;
        emit lastRefreshChanged();
    }
}

void CalendarService::setRequestError(std::optional<QString> requestError) {
    if (requestError != m_requestError) {
        m_requestError = std::move(requestError);
        emit requestErrorChanged();
    }
}

} // namespace vumo::services
