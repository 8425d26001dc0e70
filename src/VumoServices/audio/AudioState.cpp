/*
 * Turns a volume into decibels and a transport into a symbol name, both without stored state.
 */
#include "VumoServices/audio/AudioState.h"

#include <algorithm>
#include <cmath>

namespace vumo::services {

double AudioState::decibels() const {
    // Written as a negation so that not-a-number also ends here, as do zero and negative volumes,
    // before the logarithm.
    if (!(volume > 0)) {
        return -60;
    }
    // 0.5 gives about -6; 0.0001 would give -80 and is held at -60.
    return std::max(-60.0, 20 * std::log10(volume));
}

std::string_view symbol(AudioState::Transport transport) {
    switch (transport) {
    case AudioState::Transport::bluetooth:
        return "airpods.gen3";
    case AudioState::Transport::usb:
        return "hifispeaker.fill";
    case AudioState::Transport::hdmi:
    case AudioState::Transport::displayPort:
        return "tv";
    case AudioState::Transport::airPlay:
        return "airplayaudio";
    case AudioState::Transport::builtIn:
    case AudioState::Transport::virtual_:
    case AudioState::Transport::other:
        break;
    }
    return "speaker.wave.2.fill";
}

} // namespace vumo::services
