/*
 * Keeps preferences in a map behind one mutex, which each method holds for its whole body. Reads
 * return copies, so a result stays usable after the lock is released.
 */
#include "VumoKit/settings/fake/InMemoryPreferencesDomain.h"

namespace vumo::kit {

std::optional<PreferenceValue> InMemoryPreferencesDomain::value(std::string_view key) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_entries.find(key);
    if (it == m_entries.end()) {
        return std::nullopt;
    }
    return it->second;
}

void InMemoryPreferencesDomain::setValue(std::string_view key, const PreferenceValue& value) {
    std::lock_guard lock(m_mutex);
    // The map owns its keys, since the caller's view may end with the call.
    m_entries.insert_or_assign(std::string(key), value);
}

void InMemoryPreferencesDomain::removeValue(std::string_view key) {
    std::lock_guard lock(m_mutex);
    if (const auto it = m_entries.find(key); it != m_entries.end()) {
        m_entries.erase(it);
    }
}

PreferenceMap InMemoryPreferencesDomain::entries() const {
    std::lock_guard lock(m_mutex);
    return m_entries;
}

} // namespace vumo::kit
