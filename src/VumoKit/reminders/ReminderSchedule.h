#pragma once

#include "VumoKit/reminders/ReminderKind.h"

#include <map>
#include <string>

namespace vumo::kit {

// The user's choice for one reminder kind.
struct ReminderSchedule {
    bool isEnabled = false;
    double minutes = 0; // interval between two nudges
    std::string text;   // shown on the sign; the scheduler does not read it

    friend bool operator==(const ReminderSchedule&, const ReminderSchedule&) = default;
};

// Schedules by kind; a missing kind takes no part in scheduling.
using ReminderSchedules = std::map<ReminderKind, ReminderSchedule>;

} // namespace vumo::kit
