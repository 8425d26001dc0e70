#pragma once

#include "VumoPlatform/audio/AudioTransport.h"

#include <string>
#include <string_view>

namespace vumo::services {

// What the default output is doing.
struct AudioState {
    using Transport = platform::AudioTransport;

    double volume = 0;
    bool isMuted = false;
    std::string deviceName;
    Transport transport = Transport::builtIn;
    bool canSetVolume = true;

    // 20·log10(volume), never below -60.
    double decibels() const;

    friend bool operator==(const AudioState&, const AudioState&) = default;
};

// The symbol of the sound pill for a transport.
std::string_view symbol(AudioState::Transport transport);

} // namespace vumo::services
