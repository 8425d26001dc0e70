/*
 * Converts a phase to seconds by handing its minutes field to minuteDuration; idle has no length.
 */
#include "VumoKit/pomodoro/PomodoroConfig.h"

#include "VumoKit/support/MinuteDuration.h"

namespace vumo::kit {

TimeInterval PomodoroConfig::duration(PomodoroPhase phase) const {
    switch (phase) {
    case PomodoroPhase::idle:
        return 0;
    case PomodoroPhase::work:
        return minuteDuration(workMinutes);
    case PomodoroPhase::shortBreak:
        return minuteDuration(shortBreakMinutes);
    case PomodoroPhase::longBreak:
        return minuteDuration(longBreakMinutes);
    }
    // Reached only by a value outside the four enumerators.
    return 0;
}

} // namespace vumo::kit
