#pragma once

#include "VumoKit/support/ClockSource.h"
#include "VumoKit/support/Date.h"
#include "VumoKit/support/Uuid.h"

#include <optional>
#include <string>

namespace vumo::services {

// One countdown. Time left is always computed from a date, never counted down, so a countdown needs
// no timer of its own. Not started: neither optional is set; running: `startedAt`; paused:
// `pausedRemaining`.
struct VumoTimer {
    kit::Uuid id;
    std::string label;
    kit::TimeInterval total = 0;
    // The moment a full-length countdown would have started to end when this one does.
    std::optional<kit::Date> startedAt;
    std::optional<kit::TimeInterval> pausedRemaining;

    bool isRunning() const { return startedAt.has_value(); }
    // Never below 0; a date before `startedAt` gives more than `total`.
    kit::TimeInterval remaining(kit::Date at) const;
    // A paused countdown never counts as finished, even with nothing left.
    bool hasFinished(kit::Date at) const;
    // Fraction done at the clock's current time, not clamped; 0 for a countdown without length.
    double progress(const kit::ClockSource& clock) const;

    friend bool operator==(const VumoTimer&, const VumoTimer&) = default;
};

} // namespace vumo::services
