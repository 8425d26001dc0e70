/*
 * Runs the pomodoro as a state machine: a running phase holds an end date, a paused one a frozen
 * remainder instead. start, skip and tick all go through enter, which sets phase and end together;
 * skip and tick reach it by way of advance, which picks the next phase and counts work blocks.
 */
#include "VumoKit/pomodoro/PomodoroEngine.h"

#include <algorithm>

namespace vumo::kit {

void PomodoroEngine::enter(PomodoroPhase phase, Date now) {
    m_phase = phase;
    m_pausedRemaining.reset();
    m_endsAt = now + m_config.duration(phase);
}

void PomodoroEngine::advance(Date now) {
    switch (m_phase) {
    case PomodoroPhase::shortBreak:
    case PomodoroPhase::longBreak:
    case PomodoroPhase::idle:
        enter(PomodoroPhase::work, now);
        return;
    case PomodoroPhase::work: {
        ++m_completedBlocks;
        // A set size of 0 would make the modulo undefined; sizes below 1 count as 1, so each break
        // is long.
        const std::int64_t setSize = std::max<std::int64_t>(m_config.blocksPerSet, 1);
        // With 4 blocks per set, counts 1 to 3 give a short break and count 4 a long one.
        enter(m_completedBlocks % setSize == 0 ? PomodoroPhase::longBreak : PomodoroPhase::shortBreak, now);
        return;
    }
    }
}

void PomodoroEngine::start(Date now) {
    m_completedBlocks = 0;
    enter(PomodoroPhase::work, now);
}

void PomodoroEngine::stop() {
    m_phase = PomodoroPhase::idle;
    m_endsAt.reset();
    m_pausedRemaining.reset();
    m_completedBlocks = 0;
}

void PomodoroEngine::pause(Date now) {
    if (m_phase == PomodoroPhase::idle || isPaused()) {
        return;
    }
    // An overdue phase freezes at 0, so the first tick after resume advances it.
    m_pausedRemaining = m_endsAt ? std::max(*m_endsAt - now, 0.0) : 0.0;
    m_endsAt.reset();
}

void PomodoroEngine::resume(Date now) {
    if (!isPaused()) {
        return;
    }
    m_endsAt = now + *m_pausedRemaining;
    m_pausedRemaining.reset();
}

PomodoroPhase PomodoroEngine::skip(Date now) {
    advance(now);
    return m_phase;
}

std::optional<PomodoroPhase> PomodoroEngine::tick(Date now) {
    if (m_phase == PomodoroPhase::idle || isPaused() || !m_endsAt || now < *m_endsAt) {
        return std::nullopt;
    }
    advance(now);
    return m_phase;
}

TimeInterval PomodoroEngine::remaining(Date now) const {
    if (m_pausedRemaining) {
        return *m_pausedRemaining;
    }
    return m_endsAt ? std::max(*m_endsAt - now, 0.0) : 0.0;
}

double PomodoroEngine::progress(Date now) const {
    if (m_phase == PomodoroPhase::idle) {
        return 0;
    }
    const TimeInterval total = m_config.duration(m_phase);
    // The clamp matters after setConfig: 1500 s left of a phase now 1200 s long would give -0.25.
    return std::clamp(1.0 - remaining(now) / total, 0.0, 1.0);
}

} // namespace vumo::kit
