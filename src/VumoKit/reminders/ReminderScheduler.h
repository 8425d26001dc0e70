#pragma once

#include "VumoKit/reminders/ReminderKind.h"
#include "VumoKit/reminders/ReminderSchedule.h"
#include "VumoKit/support/Date.h"

#include <map>
#include <optional>

namespace vumo::kit {

// When each reminder kind fires next. Pure logic over dates: the caller passes the current time.
class ReminderScheduler {
public:
    // Arms enabled kinds one interval from now unless they are already armed earlier; disarms the
    // rest. Re-arming never postpones a reminder.
    void arm(const ReminderSchedules& schedules, Date now);

    // The one kind to nudge now: the enabled kind overdue the longest (declaration order breaks
    // ties). It is re-armed one interval from now; other overdue kinds follow 90 seconds apart.
    std::optional<ReminderKind> due(const ReminderSchedules& schedules, Date now);

    // Pushes every fire date at or before `date` to `date` plus the kind's interval (30 minutes
    // for a kind without a schedule).
    void postpone(const ReminderSchedules& schedules, Date date);

    std::optional<Date> nextFireDate(ReminderKind kind) const;
    const std::map<ReminderKind, Date>& nextFire() const { return m_nextFire; }

    friend bool operator==(const ReminderScheduler&, const ReminderScheduler&) = default;

private:
    std::map<ReminderKind, Date> m_nextFire;
};

} // namespace vumo::kit
