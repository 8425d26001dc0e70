#pragma once

#include "VumoKit/support/Date.h"

namespace vumo::kit {

// The injected source of the current time. Nothing in the core reads a clock of its own.
class ClockSource {
public:
    virtual ~ClockSource() = default;
    virtual Date now() const = 0;
};

// The system's wall-clock time at the moment of reading.
class SystemClock final : public ClockSource {
public:
    Date now() const override;
};

} // namespace vumo::kit
