/*
 * Holds timers as due times and runs them inside advance(), on the caller's stack, moving the
 * clock from one due time to the next.
 */
#include "VumoPlatform/runtime/fake/ManualScheduler.h"

#include <algorithm>

namespace vumo::platform {

Scheduler::TimerId ManualScheduler::scheduleOnce(kit::TimeInterval delay, std::function<void()> action) {
    const TimerId id = ++m_nextId;
    // Interval 0 marks a one-shot. A negative delay is due now, but still waits for the next
    // advance().
    m_timers.emplace(id, Entry{m_clock.now() + std::max(delay, 0.0), 0.0, std::move(action)});
    return id;
}

Scheduler::TimerId ManualScheduler::scheduleRepeating(kit::TimeInterval interval,
                                                      std::function<void()> action) {
    const TimerId id = ++m_nextId;
    // A repeating timer needs a positive period, or advance() would never finish.
    const kit::TimeInterval period = std::max(interval, 0.001);
    m_timers.emplace(id, Entry{m_clock.now() + period, period, std::move(action)});
    return id;
}

void ManualScheduler::advance(kit::TimeInterval seconds) {
    const kit::Date target = m_clock.now() + seconds;
    for (;;) {
        // Searched anew each round, since an action may add or cancel timers. Equal due times run
        // in scheduling order, by id.
        auto next = std::min_element(m_timers.begin(), m_timers.end(), [](const auto& a, const auto& b) {
            return a.second.due < b.second.due || (a.second.due == b.second.due && a.first < b.first);
        });
        if (next == m_timers.end() || next->second.due > target) {
            break;
        }
        m_clock.set(next->second.due);
        // Copied, because the entry may be erased before or during the call.
        auto action = next->second.action;
        if (next->second.interval > 0) {
            // Counted from the due time: with period 1, advance(2.5) runs it at 1 and 2, and 3
            // stays pending.
            next->second.due = next->second.due + next->second.interval;
        } else {
            m_timers.erase(next);
        }
        action();
    }
    m_clock.set(target);
}

} // namespace vumo::platform
