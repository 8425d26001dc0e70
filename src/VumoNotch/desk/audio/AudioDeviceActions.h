#pragma once

#include "VumoServices/audio/AudioOutputDevice.h"

namespace vumo::app {

class RudaActions;

// What the sound-output widget does: makes a device the output.
class AudioDeviceActions {
public:
    // The Desk's actions of the same notch; they must outlive these.
    explicit AudioDeviceActions(RudaActions& desk) : m_desk(desk) {}

    // The device list is read again when the server answers, or after `audioAnswerWait` seconds
    // without an answer.
    static constexpr double audioAnswerWait = 1.0;
    void selectAudioDevice(const services::AudioOutputDevice& device);

private:
    RudaActions& m_desk;
};

} // namespace vumo::app
