#pragma once

#include "VumoPlatform/audio/AudioHardware.h"
#include "VumoServices/audio/AudioState.h"

#include <string>
#include <string_view>

namespace vumo::services {

// One output device as device lists show it.
struct AudioOutputDevice {
    platform::AudioDeviceId id = 0;
    std::string name;
    AudioState::Transport transport = AudioState::Transport::other;
    bool isDefault = false; // when the list was read

    std::string_view symbol() const;

    friend bool operator==(const AudioOutputDevice&, const AudioOutputDevice&) = default;
};

} // namespace vumo::services
