#pragma once

#include "VumoNotch/core/buddy/BuddyDirector.h"

#include "VumoKit/pomodoro/PomodoroEngine.h"
#include "VumoKit/reminders/ReminderScheduler.h"
#include "VumoKit/support/ClockSource.h"

#include <functional>
#include <optional>
#include <string>

namespace vumo::kit {
class SettingsStore;
}

namespace vumo::app {

// The buddy's live state: the sign it holds, its mood, the pomodoro clock and the reminders' fire
// times. It keeps no timer: the application's tick, the menus and the wake observer drive it, each
// passing the current time. Observers are told only at the end of an operation that may have changed
// what the buddy or the pomodoro clock shows. Main thread only.
class LiveBuddyDirector final : public BuddyDirector {
public:
    // The value of an environment variable, or none when it is not set.
    using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

    // Reminder signs stay up this long; break signs longer, since a break is worth noticing.
    static constexpr kit::TimeInterval reminderDuration = 6;
    static constexpr kit::TimeInterval breakDuration = 9;

    // Arms the reminders from the settings at the clock's time. `clock` also stamps the expiry of
    // every sign raised; it and `settings` must outlive the director.
    LiveBuddyDirector(kit::SettingsStore& settings, const kit::ClockSource& clock,
                      EnvironmentLookup environment);

    kit::BuddyMood mood() const override { return m_mood; }
    std::optional<kit::BuddyNudge> nudge() const override { return m_nudge; }
    [[nodiscard]] kit::Subscription observeChange(std::function<void()> slot) override;

    const kit::PomodoroEngine& pomodoro() const override { return m_pomodoro; }
    const kit::ReminderScheduler& scheduler() const { return m_scheduler; }
    // A sign held back while a notch is busy.
    const std::optional<kit::BuddyNudge>& pending() const { return m_pending; }

    // Once a second. `busy`: some notch is not resting; `away`: the screen is locked or the user has
    // left the input alone; `mood`: what the desktop's state suggests.
    void tick(kit::Date now, bool busy, bool away, kit::BuddyMood mood);
    // The machine woke from sleep: reminders overdue meanwhile wait a full interval, and the signs go.
    void wake(kit::Date now);

    void startPomodoro(kit::Date now) override;
    void stopPomodoro() override;
    void skipPomodoroPhase(kit::Date now) override;
    void togglePomodoroPause(kit::Date now) override;
    // "Focus — 12:05 left", "Short break — paused at 3:00"; none while the clock is idle.
    std::optional<std::string> pomodoroSummary(kit::Date now) const;

    // Shows a reminder's sign at once, whether or not reminders or the kind are on.
    void preview(kit::ReminderKind kind);

private:
    void show(kit::BuddyNudge nudge, kit::Date expires);
    void raiseReminder(kit::ReminderKind kind, const kit::ReminderSchedules& schedules);
    void announce(kit::PomodoroPhase phase);
    kit::BuddyMood effectiveMood(kit::BuddyMood reported) const;

    kit::SettingsStore& m_settings;
    const kit::ClockSource& m_clock;
    EnvironmentLookup m_environment;
    std::optional<kit::BuddyNudge> m_nudge;
    kit::BuddyMood m_mood = kit::BuddyMood::idle;
    kit::PomodoroEngine m_pomodoro;
    kit::ReminderScheduler m_scheduler;
    std::optional<kit::Date> m_nudgeExpires;
    std::optional<kit::BuddyNudge> m_pending;
    kit::Signal<> m_changed;
};

} // namespace vumo::app
