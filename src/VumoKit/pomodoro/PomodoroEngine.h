#pragma once

#include "VumoKit/pomodoro/PomodoroConfig.h"
#include "VumoKit/pomodoro/PomodoroPhase.h"
#include "VumoKit/support/Date.h"

#include <cstdint>
#include <optional>

namespace vumo::kit {

// The pomodoro clock's logic. It reads no clock: every time-dependent call is given the current
// time, and the engine changes only when called.
class PomodoroEngine {
public:
    explicit PomodoroEngine(PomodoroConfig config) : m_config(config) {}

    const PomodoroConfig& config() const { return m_config; }
    // The owner may replace the lengths at any time; a running phase keeps its end.
    void setConfig(PomodoroConfig config) { m_config = config; }

    PomodoroPhase phase() const { return m_phase; }
    std::optional<Date> endsAt() const { return m_endsAt; }
    std::int64_t completedBlocks() const { return m_completedBlocks; }
    std::optional<TimeInterval> pausedRemaining() const { return m_pausedRemaining; }

    bool isRunning() const { return m_phase != PomodoroPhase::idle && !isPaused(); }
    bool isPaused() const { return m_pausedRemaining.has_value(); }

    // A fresh work block; restarts the set from any state.
    void start(Date now);
    void stop();
    void pause(Date now);
    void resume(Date now);
    // Ends the current phase at once, paused or not, and returns the phase entered.
    PomodoroPhase skip(Date now);
    // Advances at most one phase, timed from now (no catch-up after a long sleep). Returns the
    // phase entered, or nothing when nothing changed.
    std::optional<PomodoroPhase> tick(Date now);

    TimeInterval remaining(Date now) const;
    // 0 to 1, measured against the current configuration.
    double progress(Date now) const;

    friend bool operator==(const PomodoroEngine&, const PomodoroEngine&) = default;

private:
    void enter(PomodoroPhase phase, Date now);
    void advance(Date now);

    PomodoroConfig m_config;
    PomodoroPhase m_phase = PomodoroPhase::idle;
    std::optional<Date> m_endsAt;
    std::int64_t m_completedBlocks = 0;
    std::optional<TimeInterval> m_pausedRemaining;
};

} // namespace vumo::kit
