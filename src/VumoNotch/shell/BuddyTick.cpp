/*
 * Turns the current state of the notches, the screen lock, input idle time and mood into one
 * director tick. tickBuddy reads the sources, replacing absent ones with defaults, and userAway
 * settles presence.
 */
#include "VumoNotch/shell/BuddyTick.h"

#include "VumoKit/settings/SettingsStore.h"
#include "VumoKit/support/ClockSource.h"
#include "VumoNotch/core/buddy/LiveBuddyDirector.h"
#include "VumoPlatform/idle/InputIdleTime.h"

namespace vumo::app {

bool userAway(bool screenLocked, std::optional<double> secondsSinceInput, double awayAfterMinutes) {
    if (screenLocked) {
        return true;
    }
    // With a limit of 5 minutes, 300 seconds without input is still present and 301 is away.
    return secondsSinceInput && *secondsSinceInput > awayAfterMinutes * 60;
}

void tickBuddy(LiveBuddyDirector& director, const BuddyTickSources& sources) {
    // Without the callback the notches count as resting, so busy stays false.
    const bool busy = sources.everyNotchRests && !sources.everyNotchRests();
    // Presence only quiets reminders: with them off, neither the lock nor the server's idle time is asked.
    bool away = false;
    if (sources.settings.remindersEnabled()) {
        const bool locked = sources.screenLocked && sources.screenLocked();
        const auto idle = sources.inputIdle ? sources.inputIdle->secondsSinceLastInput() : std::nullopt;
        away = userAway(locked, idle, sources.settings.awayAfterMinutes());
    }
    const kit::BuddyMood mood = sources.mood ? sources.mood() : kit::BuddyMood::idle;
    director.tick(sources.clock.now(), busy, away, mood);
}

} // namespace vumo::app
