#pragma once

#include "VumoKit/activity/ActivityGlyph.h"
#include "VumoKit/activity/ActivityInteraction.h"
#include "VumoKit/activity/ActivityKind.h"
#include "VumoKit/activity/ActivityPriority.h"
#include "VumoKit/activity/ActivityTrailing.h"
#include "VumoKit/support/Date.h"

#include <optional>
#include <string>

namespace vumo::kit {

// What a payload shows and how it competes, named at the call site with designated initialisers
// (`.kind = ..., .priority = ..., .dedupeKey = ...`); whoever sends it stamps the identity and the
// creation date. Every field has an initialiser, so that one left out is no warning.
struct ActivityPayloadFields {
    ActivityKind kind = ActivityKind::sound;
    ActivityPriority priority = ActivityPriority::queued;
    // None: the kind's raw value is the key.
    std::optional<std::string> dedupeKey = std::nullopt;
    ActivityGlyph leading = {};
    std::optional<std::string> title = std::nullopt;
    std::optional<std::string> subtitle = std::nullopt;
    ActivityTrailing trailing = trailing::None{};
    TimeInterval duration = 0;
    std::optional<ActivityInteraction> interaction = std::nullopt;

    friend bool operator==(const ActivityPayloadFields&, const ActivityPayloadFields&) = default;
};

} // namespace vumo::kit
