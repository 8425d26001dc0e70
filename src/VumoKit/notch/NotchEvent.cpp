/*
 * Copies out the payload or tab an event carries by testing which type its variant holds; other
 * events give nullopt.
 */
#include "VumoKit/notch/NotchEvent.h"

namespace vumo::kit {

std::optional<ActivityPayload> NotchEvent::payload() const {
    if (const auto* payload = std::get_if<ActivityPayload>(&m_value)) {
        return *payload;
    }
    return std::nullopt;
}

std::optional<RudaTab> NotchEvent::tab() const {
    if (const auto* tab = std::get_if<RudaTab>(&m_value)) {
        return *tab;
    }
    return std::nullopt;
}

} // namespace vumo::kit
