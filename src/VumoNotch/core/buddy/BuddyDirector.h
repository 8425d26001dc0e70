#pragma once

#include "VumoKit/buddy/BuddyMood.h"
#include "VumoKit/buddy/BuddyNudge.h"
#include "VumoKit/pomodoro/PomodoroEngine.h"
#include "VumoKit/support/Signal.h"

#include <functional>
#include <optional>

namespace vumo::app {

// The buddy's live state: its mood, the sign it holds up, if any, and the pomodoro clock it runs.
class BuddyDirector {
public:
    virtual ~BuddyDirector() = default;

    virtual kit::BuddyMood mood() const = 0;
    virtual std::optional<kit::BuddyNudge> nudge() const = 0;
    // Told after every change of mood, sign or pomodoro clock.
    [[nodiscard]] virtual kit::Subscription observeChange(std::function<void()> slot) = 0;

    virtual const kit::PomodoroEngine& pomodoro() const = 0;
    // Each is given the time of the user's request.
    virtual void startPomodoro(kit::Date now) = 0;
    // Pauses a running clock, resumes a paused one; nothing while idle.
    virtual void togglePomodoroPause(kit::Date now) = 0;
    // Ends the current phase and enters the next; nothing while idle.
    virtual void skipPomodoroPhase(kit::Date now) = 0;
    virtual void stopPomodoro() = 0;
};

} // namespace vumo::app
