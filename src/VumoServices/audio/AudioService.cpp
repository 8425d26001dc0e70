#include "VumoServices/audio/AudioService.h"

#include "VumoKit/support/Level.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vumo::services {

using platform::AudioHardware;

AudioService::AudioService(AudioHardware& hardware)
    : AudioService(hardware, std::make_unique<platform::ThreadSerialQueue>(queueLabel)) {}

AudioService::AudioService(AudioHardware& hardware, std::unique_ptr<platform::SerialQueue> queue)
    : m_hardware(hardware), m_queue(std::move(queue)) {}

// Listeners and queued tasks use `this` directly: the hardware calls no listener once it is removed,
// and the queue finishes before any member goes away, so none of them outlives the service.
AudioService::~AudioService() {
    m_queue->sync([this] { removeListeners(); });
    m_queue.reset();
}

void AudioService::start() {
    m_queue->async([this] { bind(); });
}

void AudioService::stop() {
    m_queue->async([this] { removeListeners(); });
}

void AudioService::bind() {
    rebind();
    publish();
}

// Also the re-bind on a new default device, and a second start(): one set of listeners at a time.
// The listeners on the default and the server come first, so a change while the default is read
// still brings a re-bind.
void AudioService::rebind() {
    removeListeners();
    auto onQueue = [this](void (AudioService::*task)()) {
        return [this, task] { m_queue->async([this, task] { (this->*task)(); }); };
    };
    m_blocks.push_back(
        {AudioHardware::Property::defaultOutput,
         m_hardware.addListener(AudioHardware::Property::defaultOutput, 0, onQueue(&AudioService::bind))});
    m_blocks.push_back({AudioHardware::Property::serverState,
                        m_hardware.addListener(AudioHardware::Property::serverState, 0,
                                               onQueue(&AudioService::serverStateChanged))});
    const auto device = m_hardware.defaultOutputDevice();
    m_deviceID = device;
    for (const auto property : {AudioHardware::Property::volume, AudioHardware::Property::mute}) {
        m_blocks.push_back(
            {property, m_hardware.addListener(property, device, onQueue(&AudioService::publish))});
    }
}

// A server that comes back with the same facts changes nothing anyone could see.
void AudioService::serverStateChanged() {
    rebind();
    if (m_lastPublished != currentState()) {
        publish();
    }
}

void AudioService::removeListeners() {
    for (const auto& block : m_blocks) {
        m_hardware.removeListener(block.id);
    }
    m_blocks.clear();
}

void AudioService::publish() {
    // A connecting hardware answers from stale or no facts, and a device no longer the default has a
    // re-bind on its way: the last state stands until then.
    if (m_hardware.serverState() == AudioHardware::ServerState::connecting ||
        m_deviceID != m_hardware.defaultOutputDevice()) {
        return;
    }
    m_lastPublished = currentState();
    m_states.yield(*m_lastPublished);
}

AudioState AudioService::currentState() const {
    const auto device = m_deviceID.load();
    AudioState state;
    if (device == 0) {
        // Nothing can take a volume, so a volume key should be left to the desktop.
        state.canSetVolume = false;
        return state;
    }
    const auto volume = m_hardware.volume(device);
    state.volume = volume.value_or(0);
    state.canSetVolume = volume.has_value();
    state.isMuted = m_hardware.isMuted(device).value_or(false);
    state.deviceName = m_hardware.name(device).value_or("");
    state.transport = m_hardware.transport(device).value_or(AudioState::Transport::other);
    return state;
}

void AudioService::setVolume(double volume) {
    const auto device = m_deviceID.load();
    if (device == 0) {
        return;
    }
    m_hardware.setVolume(device, kit::clampedLevel(volume));
}

std::vector<AudioOutputDevice> AudioService::outputDevices() const {
    const auto defaultDevice = m_hardware.defaultOutputDevice();
    std::vector<AudioOutputDevice> list;
    for (const auto id : m_hardware.devices()) {
        const auto streams = m_hardware.outputStreamChannels(id);
        if (std::none_of(streams.begin(), streams.end(), [](int channels) { return channels > 0; })) {
            continue;
        }
        auto name = m_hardware.name(id);
        if (!name) {
            continue;
        }
        list.push_back({id, std::move(*name), m_hardware.transport(id).value_or(AudioState::Transport::other),
                        id == defaultDevice});
    }
    return list;
}

bool AudioService::setDefaultOutput(platform::AudioDeviceId device,
                                    platform::AudioHardware::DefaultOutputAnswer answer) {
    return m_hardware.setDefaultOutputDevice(device, std::move(answer));
}

} // namespace vumo::services
