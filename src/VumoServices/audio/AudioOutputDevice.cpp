/*
 * Picks the symbol name a device list shows for an output device, from its transport alone.
 * `other`, or a value outside the enum, leaves the switch and gets the plain speaker. The views
 * point at string literals, so they outlive the device.
 */
#include "VumoServices/audio/AudioOutputDevice.h"

namespace vumo::services {

std::string_view AudioOutputDevice::symbol() const {
    switch (transport) {
    case AudioState::Transport::builtIn:
        return "laptopcomputer";
    case AudioState::Transport::bluetooth:
        return "airpods.gen3";
    case AudioState::Transport::usb:
        return "cable.connector";
    case AudioState::Transport::hdmi:
    case AudioState::Transport::displayPort:
        return "display";
    case AudioState::Transport::airPlay:
        return "airplayaudio";
    case AudioState::Transport::virtual_:
        return "waveform.circle";
    case AudioState::Transport::other:
        break;
    }
    return "speaker.wave.2";
}

} // namespace vumo::services
