/*
 * Adds either one start command or, once the director has a summary to give, that summary and the
 * commands for a running pomodoro. The commands call the director directly, so the entries show
 * the state of the moment they were built and have to be built again to follow it.
 */
#include "VumoNotch/shell/PomodoroMenu.h"

#include "VumoKit/support/ClockSource.h"
#include "VumoNotch/core/buddy/LiveBuddyDirector.h"

namespace vumo::app {

void appendPomodoroEntries(NotchMenu& menu, LiveBuddyDirector& director, const kit::ClockSource& clock) {
    const auto summary = director.pomodoroSummary(clock.now());
    if (!summary) {
        menu.push_back(NotchMenuEntry::item("Start Pomodoro",
                                            [&director, &clock] { director.startPomodoro(clock.now()); }));
        return;
    }
    NotchMenuEntry status = NotchMenuEntry::item(*summary, nullptr);
    status.enabled = false;
    menu.push_back(std::move(status));
    // The word is chosen now but the command toggles whatever state holds when it is picked, so a
    // menu kept across a pause would show the old word.
    menu.push_back(NotchMenuEntry::item(director.pomodoro().isPaused() ? "Resume" : "Pause",
                                        [&director, &clock] { director.togglePomodoroPause(clock.now()); }));
    menu.push_back(NotchMenuEntry::item("Skip to Next",
                                        [&director, &clock] { director.skipPomodoroPhase(clock.now()); }));
    menu.push_back(NotchMenuEntry::item("Stop Pomodoro", [&director] { director.stopPomodoro(); }));
}

} // namespace vumo::app
