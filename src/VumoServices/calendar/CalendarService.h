#pragma once

#include "VumoKit/support/ClockSource.h"
#include "VumoPlatform/calendar/EventStore.h"
#include "VumoPlatform/runtime/MainThread.h"
#include "VumoPlatform/runtime/Scheduler.h"
#include "VumoServices/calendar/CalendarAccess.h"
#include "VumoServices/calendar/CalendarEvent.h"
#include "VumoServices/calendar/CalendarFilter.h"
#include "VumoServices/calendar/CalendarSource.h"
#include "VumoServices/calendar/MeetingLinkDetector.h"

#include <QObject>

#include <cstdint>
#include <optional>
#include <vector>

namespace vumo::services {

// The user's calendars and the events of a window of days around today, read from the desktop's
// calendar store: refreshed when the store changes, every 300 s and when the filter changes. Every
// published value notifies only when it changed. Main thread.
class CalendarService : public QObject {
    Q_OBJECT

public:
    static constexpr kit::TimeInterval refreshInterval = 300.0;

    struct Day {
        kit::Date day; // the start of the day, in the user's time zone
        std::vector<CalendarEvent> events;
    };

    // Reads the store's authorisation once; starts nothing. The store, clock and scheduler outlive it.
    CalendarService(platform::EventStore& store, const kit::ClockSource& clock,
                    platform::Scheduler& scheduler, QObject* parent = nullptr);
    ~CalendarService() override;

    const std::vector<CalendarEvent>& events() const { return m_events; }
    // The store's calendars by title, as a file browser orders names.
    const std::vector<CalendarSource>& calendars() const;
    CalendarAccess access() const { return m_access; }
    std::optional<kit::Date> lastRefresh() const { return m_lastRefresh; }
    const std::optional<QString>& requestError() const { return m_requestError; }
    const CalendarFilter& filter() const { return m_filter; }
    // A filter that differs from the current one refreshes the events.
    void setFilter(const CalendarFilter& filter);

    // Asks for access when it was never asked; when granted, follows the store's changes, refreshes
    // every 300 s and refreshes now. `done` is called once that is settled. Calling it again replaces
    // the observation and the timer.
    void start(std::function<void()> done = {});
    // Stops following the store and the timer; the published values stay.
    void stop();
    // Reads calendars and events again; `hard` makes the store re-sync its accounts first.
    void refresh(bool hard);

    // The events grouped by the day each starts on, days ascending.
    std::vector<Day> grouped() const;
    // The first timed event starting after now and at most `seconds` from now.
    std::optional<CalendarEvent> upcoming(kit::TimeInterval seconds) const;
    // Every timed event starting after now and at most `seconds` from now, in start order: meetings
    // that begin together are all due.
    std::vector<CalendarEvent> startingWithin(kit::TimeInterval seconds) const;
    // Whether the filter keeps `event`, `today` being the start of today.
    bool include(const CalendarEvent& event, kit::Date today) const;

signals:
    void eventsChanged();
    void calendarsChanged();
    void accessChanged();
    void lastRefreshChanged();
    void requestErrorChanged();
    void filterChanged();

private:
    void requestAnswered(bool granted, const std::optional<QString>& error);
    void observeChanges();
    void scheduleTimer();
    // `settled` runs once the refresh has published its result or was overtaken by a later one.
    void refresh(bool hard, std::function<void()> settled);
    void apply(const platform::EventStore::Snapshot& snapshot, std::optional<kit::Date> today,
               bool windowFormed);
    std::optional<CalendarEvent> snapshot(const platform::EventStore::Event& event,
                                          const std::vector<platform::EventStore::Calendar>& calendars) const;

    void setEvents(std::vector<CalendarEvent> events);
    void setCalendars(std::vector<CalendarSource> calendars);
    void setAccess(CalendarAccess access);
    void setLastRefresh(std::optional<kit::Date> lastRefresh);
    void setRequestError(std::optional<QString> requestError);

    platform::EventStore& m_store;
    const kit::ClockSource& m_clock;
    platform::Scheduler& m_scheduler;
    const MeetingLinkDetector m_detector{};

    std::vector<CalendarEvent> m_events;
    // In the store's order.
    std::vector<CalendarSource> m_calendars;
    mutable std::optional<std::vector<CalendarSource>> m_calendarsByTitle;
    CalendarAccess m_access;
    std::optional<kit::Date> m_lastRefresh;
    std::optional<QString> m_requestError;
    CalendarFilter m_filter;

    bool m_observing = false;
    platform::Scheduler::TimerId m_timer = 0;
    // Only the answer of the latest refresh is published; earlier ones arrive stale.
    std::uint64_t m_generation = 0;
};

} // namespace vumo::services
