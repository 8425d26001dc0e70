#pragma once

#include "VumoKit/support/Date.h"

#include <cstdint>
#include <functional>

namespace vumo::platform {

// Timers, injectable so that tests drive time with a manual scheduler instead of sleeping.
// Every callback runs on the main thread.
class Scheduler {
public:
    using TimerId = std::uint64_t; // 0 is never a valid timer

    virtual ~Scheduler() = default;
    virtual TimerId scheduleOnce(kit::TimeInterval delay, std::function<void()> action) = 0;
    virtual TimerId scheduleRepeating(kit::TimeInterval interval, std::function<void()> action) = 0;
    // Cancelling an unknown or finished timer does nothing.
    virtual void cancel(TimerId id) = 0;
};

} // namespace vumo::platform
