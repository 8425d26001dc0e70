#pragma once

#include "VumoKit/fake/ManualClock.h"
#include "VumoPlatform/runtime/Scheduler.h"

#include <map>

namespace vumo::platform {

// A scheduler driven by a manual clock: advance() moves the clock and fires every timer that falls
// due, in order of due time, with the clock set to each timer's due time while it runs.
class ManualScheduler final : public Scheduler {
public:
    explicit ManualScheduler(kit::ManualClock& clock) : m_clock(clock) {}

    TimerId scheduleOnce(kit::TimeInterval delay, std::function<void()> action) override;
    TimerId scheduleRepeating(kit::TimeInterval interval, std::function<void()> action) override;
    void cancel(TimerId id) override { m_timers.erase(id); }

    void advance(kit::TimeInterval seconds);
    std::size_t activeCount() const { return m_timers.size(); }
    bool isActive(TimerId id) const { return m_timers.count(id) != 0; }

private:
    struct Entry {
        kit::Date due;
        kit::TimeInterval interval; // 0 for a one-shot timer
        std::function<void()> action;
    };

    kit::ManualClock& m_clock;
    TimerId m_nextId = 0;
    std::map<TimerId, Entry> m_timers;
};

} // namespace vumo::platform
