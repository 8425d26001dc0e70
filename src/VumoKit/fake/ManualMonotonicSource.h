#pragma once

#include "VumoKit/support/MonotonicSource.h"

namespace vumo::kit {

// Monotonic time that moves only when told.
class ManualMonotonicSource final : public MonotonicSource {
public:
    std::chrono::nanoseconds now() const override { return m_now; }
    void advance(std::chrono::nanoseconds by) { m_now += by; }

private:
    std::chrono::nanoseconds m_now{0};
};

} // namespace vumo::kit
