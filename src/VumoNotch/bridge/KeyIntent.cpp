/*
 * Keeps the latest time stamped for each channel, under a mutex because the writer and the reader
 * may be on different threads.
 */
#include "VumoNotch/bridge/KeyIntent.h"

#include <optional>

namespace vumo::app {

void KeyIntent::stamp(std::string_view channel, kit::Date now) {
    std::lock_guard guard(m_lock);
    m_stamps.insert_or_assign(std::string(channel), now);
}

bool KeyIntent::isRecent(std::string_view channel, kit::Date now) const {
    std::optional<kit::Date> stamp;
    {
        std::lock_guard guard(m_lock);
        if (const auto it = m_stamps.find(channel); it != m_stamps.end()) {
            stamp = it->second;
        }
    }
    // A stamp 1.1 seconds old still counts; one exactly 1.2 seconds old doesn't.
    return stamp && now - *stamp < window;
}

} // namespace vumo::app
