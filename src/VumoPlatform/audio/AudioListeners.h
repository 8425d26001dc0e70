#pragma once

#include "VumoPlatform/audio/AudioHardware.h"

#include <cstddef>
#include <map>
#include <mutex>

namespace vumo::platform {

// The listener table of an AudioHardware. A listener is called with the table locked, so remove()
// waits for a listener that is running and none runs after it returns.
class AudioListeners {
public:
    using Property = AudioHardware::Property;

    AudioHardware::ListenerId add(Property property, AudioDeviceId device, AudioHardware::Listener listener);
    void remove(AudioHardware::ListenerId id);
    // Calls the listeners of `property`, for volume and mute only those bound to `device`.
    void notify(Property property, AudioDeviceId device = 0);
    std::size_t count() const;
    std::size_t countOn(AudioDeviceId device) const;

private:
    struct Entry {
        Property property;
        AudioDeviceId device;
        AudioHardware::Listener listener;
    };
    mutable std::recursive_mutex m_mutex;
    AudioHardware::ListenerId m_nextId = 0;
    std::map<AudioHardware::ListenerId, Entry> m_entries;
};

} // namespace vumo::platform
