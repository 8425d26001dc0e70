/*
 * Reads back the value an effect carries, or nullopt when it carries another kind.
 */
#include "VumoKit/notch/NotchEffect.h"

namespace vumo::kit {

std::optional<RudaTab> NotchEffect::tab() const {
    if (const auto* tab = std::get_if<RudaTab>(&m_value)) {
        return *tab;
    }
    return std::nullopt;
}

std::optional<ActivityInteraction> NotchEffect::interaction() const {
    if (const auto* interaction = std::get_if<ActivityInteraction>(&m_value)) {
        return *interaction;
    }
    return std::nullopt;
}

// Two tags carry a bool, so the tag decides which one this is, not the held type.
std::optional<bool> NotchEffect::flagFor(Tag tag) const {
    if (m_tag == tag) {
        return std::get<bool>(m_value);
    }
    return std::nullopt;
}

} // namespace vumo::kit
