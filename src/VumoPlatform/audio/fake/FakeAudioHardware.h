#pragma once

#include "VumoPlatform/audio/AudioHardware.h"
#include "VumoPlatform/audio/AudioListeners.h"

#include <map>
#include <utility>

namespace vumo::platform {

// In-memory audio hardware for one thread. Like the real one, listeners fire only when a value
// really changes; the change*() calls stand for changes made outside the application.
class FakeAudioHardware final : public AudioHardware {
public:
    struct Device {
        AudioDeviceId id = 0;
        std::optional<std::string> name;
        std::optional<AudioTransport> transport;
        std::optional<double> volume;
        std::optional<bool> muted;
        std::vector<int> outputStreams{2};
    };

    void addDevice(Device device);
    void changeVolume(AudioDeviceId device, double volume);
    void changeMute(AudioDeviceId device, bool muted);
    void changeDefault(AudioDeviceId device);
    void changeServerState(ServerState state);

    // Every volume written through the interface, in order.
    const std::vector<std::pair<AudioDeviceId, double>>& volumeWrites() const { return m_volumeWrites; }
    // Whether a default-output request is sent at all.
    void setAcceptsDefaultWrites(bool accepts) { m_acceptsDefaultWrites = accepts; }
    // What the server makes of a sent request; it answers at once, or never.
    enum class DefaultWriteAnswer { accept, refuse, none };
    void setDefaultWriteAnswer(DefaultWriteAnswer answer) { m_defaultWriteAnswer = answer; }
    std::size_t listenerCount() const { return m_listeners.count(); }
    std::size_t listenerCountOn(AudioDeviceId device) const { return m_listeners.countOn(device); }

    ServerState serverState() const override { return m_serverState; }
    AudioDeviceId defaultOutputDevice() const override { return m_default; }
    bool setDefaultOutputDevice(AudioDeviceId device, DefaultOutputAnswer answer) override;
    std::vector<AudioDeviceId> devices() const override;
    std::optional<double> volume(AudioDeviceId device) const override;
    void setVolume(AudioDeviceId device, double volume) override;
    std::optional<bool> isMuted(AudioDeviceId device) const override;
    std::optional<std::string> name(AudioDeviceId device) const override;
    std::optional<AudioTransport> transport(AudioDeviceId device) const override;
    std::vector<int> outputStreamChannels(AudioDeviceId device) const override;
    ListenerId addListener(Property property, AudioDeviceId device, Listener listener) override {
        return m_listeners.add(property, device, std::move(listener));
    }
    void removeListener(ListenerId id) override { m_listeners.remove(id); }

private:
    Device* find(AudioDeviceId device);
    const Device* find(AudioDeviceId device) const;

    std::vector<Device> m_devices;
    AudioDeviceId m_default = 0;
    ServerState m_serverState = ServerState::ready;
    bool m_acceptsDefaultWrites = true;
    DefaultWriteAnswer m_defaultWriteAnswer = DefaultWriteAnswer::accept;
    std::vector<std::pair<AudioDeviceId, double>> m_volumeWrites;
    AudioListeners m_listeners;
};

} // namespace vumo::platform
