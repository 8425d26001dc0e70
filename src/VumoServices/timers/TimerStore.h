#pragma once

#include "VumoKit/support/ClockSource.h"
#include "VumoServices/timers/VumoTimer.h"

#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace vumo::services {

// The countdowns of this launch, in the order they were added; nothing is kept on disk. Callbacks run
// synchronously inside the operation that triggers them. Main thread only.
class TimerStore final {
public:
    using ChangeCallback = std::function<void(const std::vector<VumoTimer>& timers)>;
    using FinishedCallback = std::function<void(const VumoTimer& timer)>;

    // The clock must outlive the store.
    explicit TimerStore(const kit::ClockSource& clock) : m_clock(clock) {}
    TimerStore(const TimerStore&) = delete;
    TimerStore& operator=(const TimerStore&) = delete;

    const std::vector<VumoTimer>& timers() const { return m_timers; }
    void setOnChange(ChangeCallback onChange) { m_onChange = std::move(onChange); }
    void setOnFinished(FinishedCallback onFinished) { m_onFinished = std::move(onFinished); }

    // Appends a countdown with a new id, running from now when `start` is set.
    VumoTimer add(kit::TimeInterval total, const std::string& label, bool start);
    // Pauses a running countdown, else starts or resumes it with the time it had left. Only the id
    // of `timer` is used; an unknown id changes nothing and notifies nobody.
    void toggle(const VumoTimer& timer, kit::Date now);
    // Removes every countdown with the id of `timer`; notifies even when there was none.
    void remove(const VumoTimer& timer);
    // Reports each running countdown that has reached zero once, until it is removed.
    void check(kit::Date now);

private:
    void notify();

    const kit::ClockSource& m_clock;
    std::vector<VumoTimer> m_timers;
    ChangeCallback m_onChange;
    FinishedCallback m_onFinished;
    std::unordered_set<kit::Uuid> m_announced;
};

} // namespace vumo::services
