#include "VumoServices/timers/TimerStore.h"

#include <algorithm>

namespace vumo::services {

VumoTimer TimerStore::add(kit::TimeInterval total, const std::string& label, bool start) {
    VumoTimer timer;
    timer.id = kit::Uuid::random();
    timer.label = label;
    timer.total = total;
    if (start) {
        timer.startedAt = m_clock.now();
    }
    m_timers.push_back(timer);
    notify();
    return timer;
}

void TimerStore::toggle(const VumoTimer& timer, kit::Date now) {
    const auto found =
        std::find_if(m_timers.begin(), m_timers.end(), [&](const VumoTimer& t) { return t.id == timer.id; });
    if (found == m_timers.end()) {
        return;
    }
    if (found->isRunning()) {
        found->pausedRemaining = found->remaining(now);
        found->startedAt.reset();
    } else {
        // Moved back by the part already used, so the time left carries on from where it stopped.
        const kit::TimeInterval left = found->pausedRemaining.value_or(found->total);
        found->startedAt = now + (left - found->total);
        found->pausedRemaining.reset();
    }
    notify();
}

void TimerStore::remove(const VumoTimer& timer) {
    std::erase_if(m_timers, [&](const VumoTimer& t) { return t.id == timer.id; });
    m_announced.erase(timer.id);
    notify();
}

void TimerStore::check(kit::Date now) {
    // A copy, so a callback that adds or removes countdowns does not disturb the walk.
    const std::vector<VumoTimer> snapshot = m_timers;
    for (const VumoTimer& timer : snapshot) {
        if (!timer.isRunning() || timer.remaining(now) > 0 || m_announced.contains(timer.id)) {
            continue;
        }
        m_announced.insert(timer.id);
        if (m_onFinished) {
            m_onFinished(timer);
        }
    }
}

void TimerStore::notify() {
    if (m_onChange) {
        m_onChange(m_timers);
    }
}

} // namespace vumo::services
