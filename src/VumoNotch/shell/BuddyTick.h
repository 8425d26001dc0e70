#pragma once

#include "VumoKit/buddy/BuddyMood.h"

#include <functional>
#include <optional>

namespace vumo::kit {
class ClockSource;
class SettingsStore;
} // namespace vumo::kit

namespace vumo::platform {
class InputIdleTime;
}

namespace vumo::app {

class LiveBuddyDirector;

// Away: the screen is locked, or keyboard and pointer have been left alone for longer than the
// user's limit. A desktop that cannot tell the idle time counts as present.
bool userAway(bool screenLocked, std::optional<double> secondsSinceInput, double awayAfterMinutes);

// What the buddy's once-a-second tick reads. Everything given must outlive the tick.
struct BuddyTickSources {
    std::function<bool()> everyNotchRests;
    std::function<bool()> screenLocked;
    const platform::InputIdleTime* inputIdle = nullptr; // none: never away for want of input
    const kit::SettingsStore& settings;
    std::function<kit::BuddyMood()> mood;
    const kit::ClockSource& clock;
};

// Advances the director with the notches' business, the user's presence (while reminders are on, the
// only time it matters) and the desktop's mood.
void tickBuddy(LiveBuddyDirector& director, const BuddyTickSources& sources);

} // namespace vumo::app
