/*
 * Defines the pomodoro's phases and what is said about them: a string name for each case, a label,
 * and an announcement for the two breaks. The lookups are constexpr switches over the phase and
 * hold no state.
 */
#pragma once

#include "VumoKit/support/RawEnum.h"

#include <array>
#include <optional>
#include <string_view>

namespace vumo::kit {

// A new case needs a row in the table below and a branch in each switch over the phase;
// PomodoroEngine's advance leaves a phase it does not list unchanged.
enum class PomodoroPhase {
    idle,
    work,
    shortBreak,
    longBreak,
};

template <>
struct EnumTable<PomodoroPhase> {
    static constexpr std::array cases{
        std::pair{PomodoroPhase::idle, std::string_view{"idle"}},
        std::pair{PomodoroPhase::work, std::string_view{"work"}},
        std::pair{PomodoroPhase::shortBreak, std::string_view{"shortBreak"}},
        std::pair{PomodoroPhase::longBreak, std::string_view{"longBreak"}},
    };
};

// What the buddy says, with its symbol, when a break begins.
struct PomodoroAnnouncement {
    // Views own no characters; announcement fills both from string literals, which last as long as
    // the program.
    std::string_view text;
    std::string_view symbol;

    friend bool operator==(const PomodoroAnnouncement&, const PomodoroAnnouncement&) = default;
};

constexpr std::string_view displayName(PomodoroPhase phase) {
    switch (phase) {
    case PomodoroPhase::idle:
        return "Not running";
    case PomodoroPhase::work:
        return "Focus";
    case PomodoroPhase::shortBreak:
        return "Short break";
    case PomodoroPhase::longBreak:
        return "Long break";
    }
    return {};
}

constexpr bool isBreak(PomodoroPhase phase) {
    return phase == PomodoroPhase::shortBreak || phase == PomodoroPhase::longBreak;
}

// Accepts whatever phase tick or skip returned: work and idle yield nothing.
constexpr std::optional<PomodoroAnnouncement> announcement(PomodoroPhase phase) {
    switch (phase) {
    case PomodoroPhase::shortBreak:
        return PomodoroAnnouncement{"Break time", "cup.and.saucer.fill"};
    case PomodoroPhase::longBreak:
        return PomodoroAnnouncement{"Long break, well earned", "figure.walk"};
    case PomodoroPhase::idle:
    case PomodoroPhase::work:
        break;
    }
    return std::nullopt;
}

} // namespace vumo::kit
