/*
 * Builds the pill for a finished timer, and the length text that stands in as subtitle when the
 * timer has no label.
 */
#include "VumoNotch/bridge/TimerPill.h"

#include "VumoNotch/bridge/PillParts.h"

#include <cmath>
#include <cstdint>

namespace vumo::app {

std::string timerLengthText(kit::TimeInterval total) {
    // Fractions round up, so 0.2 gives "1 sec" and 3725.2 becomes 3726, or "1 hr 2 min 6 sec".
    // Negative, infinite and NaN totals become 0 before llround, which has no defined result for
    // the last two.
    const std::int64_t seconds = std::isfinite(total) && total > 0 ? std::llround(std::ceil(total)) : 0;
    const std::int64_t hours = seconds / 3600;
    const std::int64_t minutes = seconds / 60 % 60;
    const std::int64_t rest = seconds % 60;
    std::string text;
    const auto part = [&text](std::int64_t count, const char* unit) {
        // Zero parts are left out, so 3605 reads "1 hr 5 sec"; when all are zero the text stays
        // empty and the return supplies "0 sec".
        if (count > 0) {
            text += (text.empty() ? "" : " ") + std::to_string(count) + unit;
        }
    };
    part(hours, " hr");
    part(minutes, " min");
    part(rest, " sec");
    return text.empty() ? "0 sec" : text;
}

kit::ActivityPayloadFields timerEndedPill(const services::VumoTimer& timer) {
    return kit::ActivityPayloadFields{
        .kind = kit::ActivityKind::timerEnded,
        .priority = kit::ActivityPriority::interrupt,
        .dedupeKey = "timer-" + timer.id.toString(),
        .leading =
            pill::tinted(std::string(kit::symbol(kit::ActivityKind::timerEnded)), kit::TintName::amber),
        .title = "Timer finished",
        .subtitle = timer.label.empty() ? timerLengthText(timer.total) : timer.label,
        .duration = 6,
    };
}

} // namespace vumo::app
