#pragma once

#include "VumoPlatform/calendar/EventStore.h"

#include <cstddef>
#include <utility>

namespace vumo::platform {

// A calendar store whose authorisation, calendars and events the test sets. Fetches read the
// contents at the moment they are answered: at once, or, while `holdFetches` is set, when the test
// releases them, so that answers can arrive late and out of order.
class FakeEventStore final : public EventStore {
public:
    struct RequestAnswer {
        bool granted = true;
        std::optional<QString> error;
        // The status the store reports once the user answered.
        Authorization authorizationAfter = Authorization::fullAccess;
    };

    Authorization authorization = Authorization::fullAccess;
    RequestAnswer requestAnswer;
    int accessRequests = 0;

    std::vector<Calendar> calendars;
    // Events without a start or an end are answered for every window.
    std::vector<Event> events;

    std::vector<Query> queries;
    bool holdFetches = false;
    int changeHandlerInstalls = 0;

    Authorization authorizationStatus() const override { return authorization; }

    void requestFullAccess(AccessCompletion completion) override {
        ++accessRequests;
        authorization = requestAnswer.authorizationAfter;
        completion(requestAnswer.granted, requestAnswer.error);
    }

    void fetch(const Query& query, FetchCompletion completion) override {
        queries.push_back(query);
        if (holdFetches) {
            m_held.emplace_back(query, std::move(completion));
        } else {
            completion(answer(query));
        }
    }

    void setChangeHandler(std::function<void()> handler) override {
        if (handler) {
            ++changeHandlerInstalls;
        }
        m_changeHandler = std::move(handler);
    }

    bool hasChangeHandler() const { return static_cast<bool>(m_changeHandler); }
    // The store's contents changed.
    void fireChange() {
        if (m_changeHandler) {
            m_changeHandler();
        }
    }

    std::size_t heldFetches() const { return m_held.size(); }
    // Answers the held fetch `index` (0: the oldest still held).
    void releaseFetch(std::size_t index) {
        auto held = std::move(m_held.at(index));
        m_held.erase(m_held.begin() + static_cast<std::ptrdiff_t>(index));
        held.second(answer(held.first));
    }

    Snapshot answer(const Query& query) const {
        Snapshot snapshot{calendars, {}};
        if (!query.window) {
            return snapshot;
        }
        const auto [windowStart, windowEnd] = *query.window;
        for (const Event& event : events) {
            const bool inCalendars = query.calendarIds.isEmpty() ||
                                     (event.calendarId && query.calendarIds.contains(*event.calendarId));
            const bool inWindow =
                !event.start || !event.end ||
                (*event.start < windowEnd && (*event.end > windowStart || *event.start >= windowStart));
            if (inCalendars && inWindow) {
                snapshot.events.push_back(event);
            }
        }
        return snapshot;
    }

private:
    std::function<void()> m_changeHandler;
    std::vector<std::pair<Query, FetchCompletion>> m_held;
};

} // namespace vumo::platform
