/*
 * Answers audio queries from a plain list of devices and reports changes through the listener
 * table. Writes made through the interface and changes made from outside meet in the same change
 * functions, which store the value before they notify, so a listener reads the new state.
 * Listeners and default-output answers run inside the call that caused them.
 */
#include "VumoPlatform/audio/fake/FakeAudioHardware.h"

#include <algorithm>

namespace vumo::platform {

void FakeAudioHardware::addDevice(Device device) {
    m_devices.push_back(std::move(device));
}

// The pointer leads into the vector, so adding a device may invalidate it.
FakeAudioHardware::Device* FakeAudioHardware::find(AudioDeviceId device) {
    const auto it =
        std::find_if(m_devices.begin(), m_devices.end(), [&](const Device& d) { return d.id == device; });
    return it == m_devices.end() ? nullptr : &*it;
}

const FakeAudioHardware::Device* FakeAudioHardware::find(AudioDeviceId device) const {
    return const_cast<FakeAudioHardware*>(this)->find(device);
}

void FakeAudioHardware::changeVolume(AudioDeviceId device, double volume) {
    auto* d = find(device);
    // A device without a volume holds nothing, which equals no number, so its first change sets
    // one and notifies.
    if (!d || d->volume == volume) {
        return;
    }
    d->volume = volume;
    m_listeners.notify(Property::volume, device);
}

void FakeAudioHardware::changeMute(AudioDeviceId device, bool muted) {
    auto* d = find(device);
    if (!d || d->muted == muted) {
        return;
    }
    d->muted = muted;
    m_listeners.notify(Property::mute, device);
}

// The id isn't looked up, so 0 or an unlisted device can become the default.
void FakeAudioHardware::changeDefault(AudioDeviceId device) {
    if (m_default == device) {
        return;
    }
    m_default = device;
    m_listeners.notify(Property::defaultOutput);
}

void FakeAudioHardware::changeServerState(ServerState state) {
    if (m_serverState == state) {
        return;
    }
    m_serverState = state;
    m_listeners.notify(Property::serverState);
}

bool FakeAudioHardware::setDefaultOutputDevice(AudioDeviceId device, DefaultOutputAnswer answer) {
    if (!m_acceptsDefaultWrites || !find(device)) {
        return false;
    }
    // The request counts as sent, but the answer is dropped without being called.
    if (m_defaultWriteAnswer == DefaultWriteAnswer::none) {
        return true;
    }
    const bool accepted = m_defaultWriteAnswer == DefaultWriteAnswer::accept;
    if (accepted) {
        changeDefault(device);
    }
    if (answer) {
        answer(accepted);
    }
    return true;
}

std::vector<AudioDeviceId> FakeAudioHardware::devices() const {
    std::vector<AudioDeviceId> ids;
    for (const auto& d : m_devices) {
        ids.push_back(d.id);
    }
    return ids;
}

std::optional<double> FakeAudioHardware::volume(AudioDeviceId device) const {
    const auto* d = find(device);
    return d ? d->volume : std::nullopt;
}

void FakeAudioHardware::setVolume(AudioDeviceId device, double volume) {
    // Recorded before the lookup, so a write to an unknown device or of an unchanged volume is
    // listed too.
    m_volumeWrites.emplace_back(device, volume);
    changeVolume(device, volume);
}

std::optional<bool> FakeAudioHardware::isMuted(AudioDeviceId device) const {
    const auto* d = find(device);
    return d ? d->muted : std::nullopt;
}

std::optional<std::string> FakeAudioHardware::name(AudioDeviceId device) const {
    const auto* d = find(device);
    return d ? d->name : std::nullopt;
}

std::optional<AudioTransport> FakeAudioHardware::transport(AudioDeviceId device) const {
    const auto* d = find(device);
    return d ? d->transport : std::nullopt;
}

std::vector<int> FakeAudioHardware::outputStreamChannels(AudioDeviceId device) const {
    const auto* d = find(device);
    return d ? d->outputStreams : std::vector<int>{};
}

} // namespace vumo::platform
