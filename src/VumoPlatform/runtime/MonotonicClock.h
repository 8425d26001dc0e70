#pragma once

#include "VumoKit/support/ClockSource.h"

#include <chrono>

namespace vumo::platform {

// A clock that never jumps, for measuring how long something took; its dates mean nothing on their own.
class MonotonicClock final : public kit::ClockSource {
public:
    kit::Date now() const override {
        const auto since = std::chrono::steady_clock::now().time_since_epoch();
        return kit::Date::fromSecondsSince1970(std::chrono::duration<double>(since).count());
    }
};

} // namespace vumo::platform
