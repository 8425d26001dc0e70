#pragma once

#include "VumoPlatform/audio/AudioTransport.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vumo::platform {

// Identifies an output device; 0 means "no device".
using AudioDeviceId = std::uint32_t;

// The system's audio outputs: the default output, each device's volume, mute, name and transport,
// and listeners on what changes. Every call may come from any thread and answers without waiting
// for the audio server.
class AudioHardware {
public:
    enum class Property { defaultOutput, volume, mute, serverState };
    // Whether the answers below are the audio server's. While the hardware connects, or reconnects
    // after losing its server, it answers from what it knew last (nothing at first); once it gives up
    // waiting the server is gone and there are no devices, until one answers again.
    enum class ServerState { connecting, ready, gone };
    using Listener = std::function<void()>;
    using ListenerId = std::uint64_t;
    // The server's answer to a default-output request: whether it made the device the default.
    using DefaultOutputAnswer = std::function<void(bool accepted)>;

    virtual ~AudioHardware() = default;

    // 0 when there is none or it cannot be read.
    virtual AudioDeviceId defaultOutputDevice() const = 0;
    // Whether the request went to the server; the change itself is announced to defaultOutput
    // listeners. Once sent, `answer` (when set) runs once with the server's answer, on a thread of the
    // hardware's choosing; an accepted device is the default output by then. A connection lost first
    // counts as a refusal.
    virtual bool setDefaultOutputDevice(AudioDeviceId device, DefaultOutputAnswer answer) = 0;

    // Devices in the system's order.
    virtual std::vector<AudioDeviceId> devices() const = 0;
    // Volume 0...1; nothing when the device has no readable volume.
    virtual std::optional<double> volume(AudioDeviceId device) const = 0;
    virtual void setVolume(AudioDeviceId device, double volume) = 0;
    // Nothing when the device has no mute switch.
    virtual std::optional<bool> isMuted(AudioDeviceId device) const = 0;
    virtual std::optional<std::string> name(AudioDeviceId device) const = 0;
    // Nothing when it cannot be read.
    virtual std::optional<AudioTransport> transport(AudioDeviceId device) const = 0;
    // The channel count of each output stream; empty for a device without output streams.
    virtual std::vector<int> outputStreamChannels(AudioDeviceId device) const = 0;

    virtual ServerState serverState() const = 0;

    // `device` is ignored for Property::defaultOutput and Property::serverState. The listener runs on
    // a thread of the hardware's choosing, only when the property really changed. A change of the
    // server state replaces every fact at once, and only its own listeners hear of it. Once
    // removeListener() returns the listener is not running and will not be called again.
    virtual ListenerId addListener(Property property, AudioDeviceId device, Listener listener) = 0;
    virtual void removeListener(ListenerId id) = 0;
};

} // namespace vumo::platform
