/*
 * Runs the buddy's signs, mood, pomodoro clock and reminders without a timer of its own. A sign is
 * either up in m_nudge, with its end in m_nudgeExpires, or held back in m_pending while some notch
 * is busy. Each tick first expires the old sign, then lets the pomodoro clock and after it the
 * reminders raise a new one, and last moves the sign between the two places. The other operations
 * change the same fields at once and send m_changed when they are done.
 */
#include "VumoNotch/core/buddy/LiveBuddyDirector.h"

#include "VumoKit/settings/SettingsStore.h"
#include "VumoKit/support/RawEnum.h"

#include <cmath>
#include <cstdio>

namespace vumo::app {

namespace {

// In use only until the first tick or start, both of which hand the engine the lengths from the
// settings.
constexpr kit::PomodoroConfig initialPomodoro{25, 5, 15, 4};

} // namespace

LiveBuddyDirector::LiveBuddyDirector(kit::SettingsStore& settings, const kit::ClockSource& clock,
                                     EnvironmentLookup environment)
    : m_settings(settings), m_clock(clock), m_environment(std::move(environment)),
      m_pomodoro(initialPomodoro) {
    m_scheduler.arm(m_settings.reminderSchedules(), m_clock.now());
}

kit::Subscription LiveBuddyDirector::observeChange(std::function<void()> slot) {
    return m_changed.connect(std::move(slot));
}

kit::BuddyMood LiveBuddyDirector::effectiveMood(kit::BuddyMood reported) const {
    if (!m_environment) {
        return reported;
    }
    const auto forced = m_environment("VUMO_BUDDY_MOOD");
    if (!forced) {
        return reported;
    }
    // A forced value that names no mood falls back to the reported one.
    return kit::fromRawValue<kit::BuddyMood>(*forced).value_or(reported);
}

void LiveBuddyDirector::tick(kit::Date now, bool busy, bool away, kit::BuddyMood mood) {
    // Copies for the comparison at the end of the tick, which decides whether observers are told.
    const auto nudgeBefore = m_nudge;
    const auto moodBefore = m_mood;
    const kit::PomodoroEngine pomodoroBefore = m_pomodoro;

    m_mood = effectiveMood(mood);

    // Expiry comes first, so the tick that ends a sign can already raise the next. A reminder sign
    // raised at 100 s goes at the first tick at or after 106 s.
    if (m_nudgeExpires && now >= *m_nudgeExpires) {
        m_nudge.reset();
        m_nudgeExpires.reset();
    }

    // Changed lengths apply from the next phase on; the running phase keeps its end.
    m_pomodoro.setConfig(m_settings.pomodoroConfig());
    // The clock goes before the reminders: the sign of a phase entered now fills m_nudge, and a
    // reminder due in the same tick then waits.
    if (const auto entered = m_pomodoro.tick(now)) {
        announce(*entered);
    }

    if (m_settings.remindersEnabled()) {
        const auto schedules = m_settings.reminderSchedules();
        m_scheduler.arm(schedules, now);
        // m_mood is already this tick's effective mood, so a forced asleep mood quiets the
        // reminders too.
        const bool quiet = away || (m_settings.remindersPauseInFocus() && m_mood == kit::BuddyMood::asleep);
        if (quiet) {
            // Nothing piles up meanwhile: each overdue reminder waits a full interval from now.
            m_scheduler.postpone(schedules, now);
        } else if (!m_nudge && !m_pending) {
            // Not asked while a sign is up or held back, so a reminder due meanwhile stays due.
            if (const auto kind = m_scheduler.due(schedules, now)) {
                raiseReminder(*kind, schedules);
            }
        }
    }

    if (busy) {
        if (m_nudge) {
            // There is room for one held sign. A phase sign or a preview raised while another
            // waits replaces it here.
            m_pending = std::move(m_nudge);
            // A moved-from optional still counts as holding a value, so without the reset an
            // emptied sign would stay up.
            m_nudge.reset();
            m_nudgeExpires.reset();
        }
    } else if (!m_nudge && m_pending) {
        // Back for its full duration from the moment it can be seen.
        m_nudgeExpires = now + m_pending->duration;
        m_nudge = std::move(m_pending);
        // Left engaged, m_pending would keep the reminders above from being asked.
        m_pending.reset();
    }

    // A phase that ends into focus raises no sign, and new lengths none either; the clock's
    // readers still need to hear of them.
    if (m_nudge != nudgeBefore || m_mood != moodBefore || m_pomodoro != pomodoroBefore) {
        m_changed.send();
    }
}

// The pomodoro clock is not touched here; the next tick hands it the new time.
void LiveBuddyDirector::wake(kit::Date now) {
    m_scheduler.postpone(m_settings.reminderSchedules(), now);
    m_pending.reset();
    m_nudge.reset();
    m_nudgeExpires.reset();
    m_changed.send();
}

void LiveBuddyDirector::startPomodoro(kit::Date now) {
    // Set before the start so that the first phase already has the settings' lengths.
    m_pomodoro.setConfig(m_settings.pomodoroConfig());
    m_pomodoro.start(now);
    announce(m_pomodoro.phase());
    m_changed.send();
}

void LiveBuddyDirector::stopPomodoro() {
    m_pomodoro.stop();
    // Whatever sign shows goes with the clock; one held back still waits for the notch to rest.
    m_nudge.reset();
    m_nudgeExpires.reset();
    m_changed.send();
}

void LiveBuddyDirector::skipPomodoroPhase(kit::Date now) {
    if (m_pomodoro.phase() == kit::PomodoroPhase::idle) {
        return;
    }
    // skip returns the phase it enters, which is announced like one reached by time.
    announce(m_pomodoro.skip(now));
    m_changed.send();
}

void LiveBuddyDirector::togglePomodoroPause(kit::Date now) {
    if (m_pomodoro.isPaused()) {
        m_pomodoro.resume(now);
    } else {
        m_pomodoro.pause(now);
    }
    m_changed.send();
}

std::optional<std::string> LiveBuddyDirector::pomodoroSummary(kit::Date now) const {
    const kit::PomodoroPhase phase = m_pomodoro.phase();
    if (phase == kit::PomodoroPhase::idle) {
        return std::nullopt;
    }
    // Rounded rather than cut: 724.6 s becomes 725 and reads 12:05. A time already overrun reads
    // 0:00.
    const auto seconds = static_cast<long long>(std::round(std::max(m_pomodoro.remaining(now), 0.0)));
    char time[32];
    std::snprintf(time, sizeof time, "%lld:%02lld", seconds / 60, seconds % 60);
    std::string summary(kit::displayName(phase));
    summary += m_pomodoro.isPaused() ? " \u2014 paused at " : " \u2014 ";
    summary += time;
    if (!m_pomodoro.isPaused()) {
        summary += " left";
    }
    return summary;
}

// Replaces a sign that is up. If a notch is busy, the next tick moves the preview to m_pending.
void LiveBuddyDirector::preview(kit::ReminderKind kind) {
    raiseReminder(kind, m_settings.reminderSchedules());
    m_changed.send();
}

// The sign and its expiry are set and cleared together; a sign without an expiry would not end by
// itself.
void LiveBuddyDirector::show(kit::BuddyNudge nudge, kit::Date expires) {
    m_nudge = std::move(nudge);
    m_nudgeExpires = expires;
}

void LiveBuddyDirector::raiseReminder(kit::ReminderKind kind, const kit::ReminderSchedules& schedules) {
    const auto entry = schedules.find(kind);
    std::string text = entry != schedules.end() ? entry->second.text : std::string(kit::defaultText(kind));
    show({std::string(kit::symbol(kind)), std::move(text), reminderDuration},
         m_clock.now() + reminderDuration);
}

// A phase without an announcement leaves a sign that is already up in place.
void LiveBuddyDirector::announce(kit::PomodoroPhase phase) {
    const auto announcement = kit::announcement(phase);
    if (!announcement) {
        return;
    }
    show({std::string(announcement->symbol), std::string(announcement->text), breakDuration},
         m_clock.now() + breakDuration);
}

} // namespace vumo::app
