#pragma once

#include "VumoKit/activity/ActivityGlyph.h"
#include "VumoKit/activity/ActivityInteraction.h"
#include "VumoKit/activity/ActivityKind.h"
#include "VumoKit/activity/ActivityPayloadFields.h"
#include "VumoKit/activity/ActivityPriority.h"
#include "VumoKit/activity/ActivityTrailing.h"
#include "VumoKit/support/Date.h"
#include "VumoKit/support/Uuid.h"

#include <optional>
#include <string>

namespace vumo::kit {

// One activity the notch may show as a pill. Immutable: a changed notice is a new payload.
class ActivityPayload {
public:
    // Without a dedupe key the kind's raw value is the key; a given key, the empty one included, is
    // kept as it is. Nothing else is adjusted.
    ActivityPayload(Uuid id, ActivityKind kind, ActivityPriority priority,
                    std::optional<std::string> dedupeKey, ActivityGlyph leading,
                    std::optional<std::string> title, std::optional<std::string> subtitle,
                    ActivityTrailing trailing, TimeInterval duration,
                    std::optional<ActivityInteraction> interaction, Date createdAt);
    // The same from named fields.
    ActivityPayload(Uuid id, ActivityPayloadFields fields, Date createdAt);

    const Uuid& id() const { return m_id; }
    ActivityKind kind() const { return m_kind; }
    ActivityPriority priority() const { return m_priority; }
    // Payloads with equal keys stand for the same notice.
    const std::string& dedupeKey() const { return m_dedupeKey; }
    const ActivityGlyph& leading() const { return m_leading; }
    const std::optional<std::string>& title() const { return m_title; }
    const std::optional<std::string>& subtitle() const { return m_subtitle; }
    const ActivityTrailing& trailing() const { return m_trailing; }
    // Seconds on screen, counted from the moment of showing.
    TimeInterval duration() const { return m_duration; }
    // Absent for a pill that only informs.
    const std::optional<ActivityInteraction>& interaction() const { return m_interaction; }
    Date createdAt() const { return m_createdAt; }

    friend bool operator==(const ActivityPayload&, const ActivityPayload&) = default;

private:
    Uuid m_id;
    ActivityKind m_kind;
    ActivityPriority m_priority;
    std::string m_dedupeKey;
    ActivityGlyph m_leading;
    std::optional<std::string> m_title;
    std::optional<std::string> m_subtitle;
    ActivityTrailing m_trailing;
    TimeInterval m_duration;
    std::optional<ActivityInteraction> m_interaction;
    Date m_createdAt;
};

} // namespace vumo::kit
