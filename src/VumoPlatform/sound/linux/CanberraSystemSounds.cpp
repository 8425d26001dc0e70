/*
 * Plays named sounds through one libcanberra context, made by the first play() that needs it and
 * kept until destruction. If making it fails, m_failed turns down later calls without another try.
 */
#include "VumoPlatform/sound/linux/CanberraSystemSounds.h"

#include <canberra.h>

#include <string>

namespace vumo::platform {

CanberraSystemSounds::~CanberraSystemSounds() {
    if (m_context) {
        ca_context_destroy(m_context);
    }
}

bool CanberraSystemSounds::play(std::string_view name) {
    const auto eventId = soundThemeEventId(name);
    if (!eventId || m_failed) {
        return false;
    }
    if (!m_context) {
        if (ca_context_create(&m_context) != CA_SUCCESS) {
            m_context = nullptr;
            m_failed = true;
            return false;
        }
        ca_context_change_props(m_context, CA_PROP_APPLICATION_NAME, "VumoNotch", CA_PROP_APPLICATION_ID,
                                "app.tolvane.notch", nullptr);
    }
    // libcanberra takes null-terminated strings, which a string_view doesn't promise, so both are
    // copied.
    const std::string id(*eventId);
    const std::string description(name);
    // Returns once the sound is queued; playback runs in the sound server.
    return ca_context_play(m_context, 0, CA_PROP_EVENT_ID, id.c_str(), CA_PROP_EVENT_DESCRIPTION,
                           description.c_str(), nullptr) == CA_SUCCESS;
}

} // namespace vumo::platform
