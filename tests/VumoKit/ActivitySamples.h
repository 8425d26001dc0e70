/*
 * Builds activity payloads with sensible defaults for tests and prints them readably when an
 * assertion fails. Both functions are inline, so several test sources can include the header
 * without duplicate definitions.
 */
#pragma once

#include "VumoKit/activity/ActivityPayload.h"

#include <optional>
#include <ostream>
#include <string>

namespace vumo::kit {

// A payload for tests: the name becomes its title, so failures say which payload is which.
inline ActivityPayload samplePayload(std::string name, ActivityKind kind, ActivityPriority priority,
                                     std::optional<std::string> dedupeKey = std::nullopt,
                                     TimeInterval duration = 2.0,
                                     std::optional<ActivityInteraction> interaction = std::nullopt) {
    return ActivityPayload(Uuid::random(), kind, priority, std::move(dedupeKey),
                           glyph::Symbol{std::string(symbol(kind))}, std::move(name), std::nullopt,
                           trailing::None{}, duration, std::move(interaction),
                           Date::fromSecondsSince1970(1'800'000'000.0));
}

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// ActivityPayload; elsewhere, failures would fall back to a less readable dump. A payload without
// a title prints as "?".
inline void PrintTo(const ActivityPayload& p, std::ostream* os) {
    *os << p.title().value_or("?") << "(" << rawValue(p.kind()) << "/" << caseName(p.priority()) << ", key \""
        << p.dedupeKey() << "\")";
}

} // namespace vumo::kit
