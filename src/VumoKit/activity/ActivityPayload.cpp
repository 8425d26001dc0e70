/*
 * Builds a payload from separate arguments or from a struct of named fields. The second
 * constructor delegates to the first, so the default for the dedupe key is worked out in one
 * place.
 */
#include "VumoKit/activity/ActivityPayload.h"

#include <utility>

namespace vumo::kit {

// The test is on presence, not content: a battery payload without a key gets "battery", while a
// given empty string stays empty.
ActivityPayload::ActivityPayload(Uuid id, ActivityKind kind, ActivityPriority priority,
                                 std::optional<std::string> dedupeKey, ActivityGlyph leading,
                                 std::optional<std::string> title, std::optional<std::string> subtitle,
                                 ActivityTrailing trailing, TimeInterval duration,
                                 std::optional<ActivityInteraction> interaction, Date createdAt)
    : m_id(id), m_kind(kind), m_priority(priority),
      m_dedupeKey(dedupeKey ? std::move(*dedupeKey) : std::string(rawValue(kind))),
      m_leading(std::move(leading)), m_title(std::move(title)), m_subtitle(std::move(subtitle)),
      m_trailing(std::move(trailing)), m_duration(duration), m_interaction(std::move(interaction)),
      m_createdAt(createdAt) {}

// Each member is moved from on its own, so the order of argument evaluation doesn't matter.
ActivityPayload::ActivityPayload(Uuid id, ActivityPayloadFields fields, Date createdAt)
    : ActivityPayload(id, fields.kind, fields.priority, std::move(fields.dedupeKey),
                      std::move(fields.leading), std::move(fields.title), std::move(fields.subtitle),
                      std::move(fields.trailing), fields.duration, std::move(fields.interaction), createdAt) {
}

} // namespace vumo::kit
