#pragma once

#include <chrono>

namespace vumo::kit {

// Time that only moves forward, in whole nanoseconds, for measuring how long something took: a clock
// step or a rounding of large seconds never changes a measurement. Its values mean nothing on their own.
class MonotonicSource {
public:
    virtual ~MonotonicSource() = default;
    virtual std::chrono::nanoseconds now() const = 0;
};

} // namespace vumo::kit
