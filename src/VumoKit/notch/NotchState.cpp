/*
 * Answers questions about a notch state from its tag and, where the tag is not enough, from the
 * activity payload held beside it.
 */
#include "VumoKit/notch/NotchState.h"

namespace vumo::kit {

std::optional<RudaTab> NotchState::tab() const {
    if (const auto* tab = std::get_if<RudaTab>(&m_value)) {
        return *tab;
    }
    return std::nullopt;
}

bool NotchState::isPresentingActivity() const {
    return m_tag == Tag::peek || m_tag == Tag::activity || m_tag == Tag::activityExpanded;
}

std::optional<ActivityPayload> NotchState::payload() const {
    if (const auto* payload = std::get_if<ActivityPayload>(&m_value)) {
        return *payload;
    }
    return std::nullopt;
}

bool NotchState::isResting() const {
    if (m_tag == Tag::closed) {
        return true;
    }
    // Null for states without a payload. The tag test comes first in the condition below, so p is
    // dereferenced only for an activity, which the factory always builds with one.
    const auto* p = std::get_if<ActivityPayload>(&m_value);
    return m_tag == Tag::activity && p->kind() == ActivityKind::nowPlaying &&
           p->priority() == ActivityPriority::ambient;
}

bool NotchState::isMediaCard() const {
    return m_tag == Tag::activityExpanded &&
           std::get<ActivityPayload>(m_value).kind() == ActivityKind::nowPlaying;
}

} // namespace vumo::kit
