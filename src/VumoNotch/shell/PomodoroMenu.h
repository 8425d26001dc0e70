#pragma once

#include "VumoNotch/core/surface/NotchMenu.h"

namespace vumo::kit {
class ClockSource;
}

namespace vumo::app {

class LiveBuddyDirector;

// The pomodoro's entries of the notch's context menu: while the clock runs its summary (disabled),
// "Pause" or "Resume", "Skip to Next" and "Stop Pomodoro"; otherwise "Start Pomodoro". Each command
// reads the time when chosen. Both must outlive the menu.
void appendPomodoroEntries(NotchMenu& menu, LiveBuddyDirector& director, const kit::ClockSource& clock);

} // namespace vumo::app
