#pragma once

#include "VumoKit/support/MonotonicSource.h"

#include <chrono>

namespace vumo::platform {

// The system's steady clock, which no time adjustment moves.
class MonotonicClock final : public kit::MonotonicSource {
public:
    std::chrono::nanoseconds now() const override {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
    }
};

} // namespace vumo::platform
