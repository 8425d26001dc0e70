/*
 * Keeps one next fire date per armed reminder kind and decides which kind may nudge. arm fills and
 * prunes the map from the schedules, due picks one overdue kind and moves all overdue ones into
 * the future, and postpone pushes past dates beyond a given moment. due considers only kinds
 * already in the map, so arm has to run before it can return anything.
 */
#include "VumoKit/reminders/ReminderScheduler.h"

#include "VumoKit/support/MinuteDuration.h"

#include <algorithm>
#include <vector>

namespace vumo::kit {

namespace {

// The pointer refers into the caller's map and holds only while that entry exists.
const ReminderSchedule* enabledSchedule(const ReminderSchedules& schedules, ReminderKind kind) {
    const auto it = schedules.find(kind);
    return it != schedules.end() && it->second.isEnabled ? &it->second : nullptr;
}

// Overdue reminders that fell due together come out this far apart.
constexpr TimeInterval staggerInterval = 90;
constexpr TimeInterval unscheduledPostponement = 30 * 60;

} // namespace

void ReminderScheduler::arm(const ReminderSchedules& schedules, Date now) {
    for (ReminderKind kind : allCases<ReminderKind>()) {
        const ReminderSchedule* schedule = enabledSchedule(schedules, kind);
        if (!schedule) {
            m_nextFire.erase(kind);
            continue;
        }
        const Date candidate = now + minuteDuration(schedule->minutes);
        const auto [it, inserted] = m_nextFire.try_emplace(kind, candidate);
        // Only an earlier date wins: armed for 12:40, a 30-minute interval at 12:00 moves it to
        // 12:30, while a 60-minute one changes nothing.
        if (!inserted && candidate < it->second) {
            it->second = candidate;
        }
    }
}

std::optional<ReminderKind> ReminderScheduler::due(const ReminderSchedules& schedules, Date now) {
    std::vector<std::pair<ReminderKind, Date>> overdue;
    for (ReminderKind kind : allCases<ReminderKind>()) {
        if (!enabledSchedule(schedules, kind)) {
            continue;
        }
        const auto it = m_nextFire.find(kind);
        if (it != m_nextFire.end() && it->second <= now) {
            overdue.emplace_back(kind, it->second);
        }
    }
    if (overdue.empty()) {
        return std::nullopt;
    }
    // The list was built in declaration order, and a stable sort keeps that order between equal
    // dates.
    std::stable_sort(overdue.begin(), overdue.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    const ReminderKind first = overdue.front().first;
    m_nextFire[first] = now + minuteDuration(schedules.at(first).minutes);
    // The others all get the same date; the next due call separates them again. Three kinds
    // overdue at second 0, polled on time, come out at 0, 90 and 180.
    for (auto it = overdue.begin() + 1; it != overdue.end(); ++it) {
        m_nextFire[it->first] = now + staggerInterval;
    }
    return first;
}

void ReminderScheduler::postpone(const ReminderSchedules& schedules, Date date) {
    for (auto& [kind, fireDate] : m_nextFire) {
        if (fireDate > date) {
            continue;
        }
        // A disabled schedule still supplies its interval here, as only a missing entry takes the
        // fallback.
        const auto schedule = schedules.find(kind);
        fireDate = date + (schedule == schedules.end() ? unscheduledPostponement
                                                       : minuteDuration(schedule->second.minutes));
    }
}

std::optional<Date> ReminderScheduler::nextFireDate(ReminderKind kind) const {
    const auto it = m_nextFire.find(kind);
    if (it == m_nextFire.end()) {
        return std::nullopt;
    }
    return it->second;
}

} // namespace vumo::kit
