/*
 * Keeps callbacks in a map under rising ids and runs those that match a changed property. Every
 * operation takes the same recursive mutex, and notify() holds it while callbacks run: a callback
 * may add or remove entries on its own thread, while other threads wait for it to finish.
 */
#include "VumoPlatform/audio/AudioListeners.h"

#include <algorithm>
#include <vector>

namespace vumo::platform {

namespace {

bool deviceless(AudioHardware::Property property) {
    return property == AudioHardware::Property::defaultOutput ||
           property == AudioHardware::Property::serverState;
}

} // namespace

AudioHardware::ListenerId AudioListeners::add(Property property, AudioDeviceId device,
                                              AudioHardware::Listener listener) {
    std::lock_guard lock(m_mutex);
    const auto id = ++m_nextId;
    m_entries.emplace(id, Entry{property, deviceless(property) ? 0 : device, std::move(listener)});
    return id;
}

void AudioListeners::remove(AudioHardware::ListenerId id) {
    std::lock_guard lock(m_mutex);
    m_entries.erase(id);
}

void AudioListeners::notify(Property property, AudioDeviceId device) {
    std::lock_guard lock(m_mutex);
    // Ids are collected first, since a callback that erases entries could invalidate an iterator
    // still walking the map.
    std::vector<AudioHardware::ListenerId> ids;
    for (const auto& [id, entry] : m_entries) {
        if (entry.property == property && (deviceless(property) || entry.device == device)) {
            ids.push_back(id);
        }
    }
    // A listener may remove itself or others; skip those already gone.
    for (const auto id : ids) {
        const auto it = m_entries.find(id);
        if (it != m_entries.end()) {
            // Runs a copy, because a listener that removes itself would otherwise destroy its own
            // function object while it executes.
            auto listener = it->second.listener;
            listener();
        }
    }
}

std::size_t AudioListeners::count() const {
    std::lock_guard lock(m_mutex);
    return m_entries.size();
}

std::size_t AudioListeners::countOn(AudioDeviceId device) const {
    std::lock_guard lock(m_mutex);
    return static_cast<std::size_t>(std::count_if(m_entries.begin(), m_entries.end(), [&](const auto& e) {
        return e.second.property != Property::defaultOutput && e.second.device == device;
    }));
}

} // namespace vumo::platform
