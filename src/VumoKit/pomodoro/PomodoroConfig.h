#pragma once

#include "VumoKit/pomodoro/PomodoroPhase.h"
#include "VumoKit/support/Date.h"

#include <cstdint>

namespace vumo::kit {

// The lengths of the pomodoro's phases. The settings own the ranges; the engine only keeps every
// phase at least a minute long.
struct PomodoroConfig {
    double workMinutes;
    double shortBreakMinutes;
    double longBreakMinutes;
    std::int64_t blocksPerSet; // the block that completes a set is followed by a long break

    // Seconds; 0 for idle.
    TimeInterval duration(PomodoroPhase phase) const;

    friend bool operator==(const PomodoroConfig&, const PomodoroConfig&) = default;
};

} // namespace vumo::kit
