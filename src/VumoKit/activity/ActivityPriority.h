#pragma once

#include <optional>
#include <string_view>

namespace vumo::kit {

// How urgently an activity competes for the notch; ordered by raw value (ambient < queued < interrupt).
enum class ActivityPriority : int {
    ambient = 0,
    queued = 1,
    interrupt = 2,
};

constexpr int rawValue(ActivityPriority priority) {
    return static_cast<int>(priority);
}

// Exactly 0, 1 and 2 name a priority; every other integer names none.
constexpr std::optional<ActivityPriority> activityPriorityFromRawValue(int raw) {
    if (raw < static_cast<int>(ActivityPriority::ambient) ||
        raw > static_cast<int>(ActivityPriority::interrupt)) {
        return std::nullopt;
    }
    return static_cast<ActivityPriority>(raw);
}

// The case name, as a priority is written in text.
constexpr std::string_view caseName(ActivityPriority priority) {
    switch (priority) {
    case ActivityPriority::ambient:
        return "ambient";
    case ActivityPriority::queued:
        return "queued";
    case ActivityPriority::interrupt:
        return "interrupt";
    }
    return {};
}

} // namespace vumo::kit
