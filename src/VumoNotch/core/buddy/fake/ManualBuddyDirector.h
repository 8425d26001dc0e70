#pragma once

#include "VumoNotch/core/buddy/BuddyDirector.h"

#include "VumoKit/support/Signal.h"

#include <string>
#include <utility>
#include <vector>

namespace vumo::app {

// A director whose mood, sign and pomodoro clock the test sets; each change is reported. The pomodoro
// operations are recorded with the time they were given and then run on the engine, as the live
// director runs them.
class ManualBuddyDirector final : public BuddyDirector {
public:
    struct Call {
        std::string name;
        std::optional<kit::Date> now; // none for a stop

        friend bool operator==(const Call&, const Call&) = default;
    };

    kit::BuddyMood mood() const override { return m_mood; }
    std::optional<kit::BuddyNudge> nudge() const override { return m_nudge; }
    kit::Subscription observeChange(std::function<void()> slot) override {
        return m_changed.connect(std::move(slot));
    }
    const kit::PomodoroEngine& pomodoro() const override { return m_pomodoro; }

    void startPomodoro(kit::Date now) override {
        calls.push_back({"start", now});
        m_pomodoro.start(now);
        m_changed.send();
    }
    void togglePomodoroPause(kit::Date now) override {
        calls.push_back({"togglePause", now});
        if (m_pomodoro.isPaused()) {
            m_pomodoro.resume(now);
        } else {
            m_pomodoro.pause(now);
        }
        m_changed.send();
    }
    void skipPomodoroPhase(kit::Date now) override {
        calls.push_back({"skip", now});
        if (m_pomodoro.phase() != kit::PomodoroPhase::idle) {
            m_pomodoro.skip(now);
            m_changed.send();
        }
    }
    void stopPomodoro() override {
        calls.push_back({"stop", std::nullopt});
        m_pomodoro.stop();
        m_changed.send();
    }

    void set(kit::BuddyMood mood, std::optional<kit::BuddyNudge> nudge) {
        m_mood = mood;
        m_nudge = std::move(nudge);
        m_changed.send();
    }
    void set(kit::PomodoroEngine engine) {
        m_pomodoro = std::move(engine);
        m_changed.send();
    }

    std::vector<Call> calls;

private:
    kit::BuddyMood m_mood = kit::BuddyMood::idle;
    std::optional<kit::BuddyNudge> m_nudge;
    kit::PomodoroEngine m_pomodoro{kit::PomodoroConfig{25, 5, 15, 4}};
    kit::Signal<> m_changed;
};

} // namespace vumo::app
