#pragma once

#include "VumoPlatform/calendar/EventStore.h"
#include "VumoPlatform/runtime/MainThread.h"

#include <QtGlobal>

#include <atomic>
#include <map>
#include <memory>

namespace vumo::platform {

// The desktop's own calendar store, evolution-data-server, read through libecal: its calendars are the
// registry's enabled calendar sources, and EDS expands recurrences, exceptions and time zones. EDS calls
// block, so every EDS object lives on one calendar thread with its own GLib main loop; answers and
// change notices come back to the main thread. Linux has no calendar permission: access counts as full
// while the registry is on the session bus. Main thread.
class EdsEventStore final : public EventStore {
public:
    EdsEventStore();
    ~EdsEventStore() override;

    // Keeps EDS from loading its mail providers, which the calendar never needs. Call it before any
    // other thread starts, as it briefly changes the environment.
    static void skipMailProviders();

    Authorization authorizationStatus() const override;
    void requestFullAccess(AccessCompletion completion) override;
    void fetch(const Query& query, FetchCompletion completion) override;
    void setChangeHandler(std::function<void()> handler) override;

private:
    class CalendarThread;

    void finishFetch(quint64 request, Snapshot snapshot);
    void deliverNotice();

    LifetimeGuard m_guard;
    std::function<void()> m_changeHandler;
    std::map<quint64, FetchCompletion> m_pendingFetches;
    quint64 m_nextRequest = 0;
    // Set by the calendar thread while a notice waits on the main thread, so a burst gives one call.
    std::atomic<bool> m_noticePending = false;
    // Declared last so it stops, and its thread ends, before anything that thread reports to is gone.
    std::unique_ptr<CalendarThread> m_thread;
};

} // namespace vumo::platform
