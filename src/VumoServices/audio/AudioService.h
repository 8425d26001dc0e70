#pragma once

#include "VumoPlatform/audio/AudioHardware.h"
#include "VumoPlatform/runtime/NewestStream.h"
#include "VumoPlatform/runtime/SerialQueue.h"
#include "VumoServices/audio/AudioOutputDevice.h"
#include "VumoServices/audio/AudioState.h"

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace vumo::services {

// Watches the default audio output and publishes its state each time its volume, its mute switch or
// the default device itself changes; writes its volume, lists the output devices and picks the
// default one. While the hardware (re)connects to its server it publishes nothing, so the last state
// holds; when the server is back only a state that differs from it is published. Listeners are
// installed, removed and served on the service's own serial queue.
class AudioService {
public:
    static constexpr const char* queueLabel = "app.tolvane.notch.audio";
    static constexpr std::size_t bufferedStates = 2;

    explicit AudioService(platform::AudioHardware& hardware);
    AudioService(platform::AudioHardware& hardware, std::unique_ptr<platform::SerialQueue> queue);
    ~AudioService();
    AudioService(const AudioService&) = delete;
    AudioService& operator=(const AudioService&) = delete;

    platform::NewestStream<AudioState>& states() { return m_states; }

    // Both return at once; the work runs on the queue.
    void start();
    void stop();

    AudioState currentState() const;
    // Clamped to 0...1 (not a number writes 0); the new state arrives through the volume listener.
    void setVolume(double volume);
    std::vector<AudioOutputDevice> outputDevices() const;
    // Whether the request went to the server; `answer` then runs once with the server's answer, on the
    // hardware's thread, the accepted device already the default.
    bool setDefaultOutput(platform::AudioDeviceId device,
                          platform::AudioHardware::DefaultOutputAnswer answer = {});

private:
    struct Block {
        platform::AudioHardware::Property property;
        platform::AudioHardware::ListenerId id;
    };

    // On the queue.
    void bind();
    void rebind();
    void serverStateChanged();
    void removeListeners();
    void publish();

    platform::AudioHardware& m_hardware;
    platform::NewestStream<AudioState> m_states{bufferedStates};
    // Written on the queue, read by currentState() and setVolume() on the caller's thread.
    std::atomic<platform::AudioDeviceId> m_deviceID{0};
    std::vector<Block> m_blocks;               // queue only
    std::optional<AudioState> m_lastPublished; // queue only
    std::unique_ptr<platform::SerialQueue> m_queue;
};

} // namespace vumo::services
