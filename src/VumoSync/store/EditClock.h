#pragma once

#include "VumoKit/support/Date.h"

#include <optional>

namespace vumo::sync {

// How far after the newest edit seen an edit is timed when the clock is not past it.
inline constexpr kit::TimeInterval editClockStep = 0.001;

// When an edit made now counts as made: the clock's time, unless that is not after the newest edit
// time seen for the same row (another computer's clock may run ahead), then just after that one.
// So an edit made after seeing another wins over it everywhere.
constexpr kit::Date editTimeAfter(kit::Date clock, std::optional<kit::Date> newestSeen) {
    return newestSeen && !(*newestSeen < clock) ? *newestSeen + editClockStep : clock;
}

} // namespace vumo::sync
