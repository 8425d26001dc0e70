#pragma once

#include "VumoPlatform/audio/AudioTransport.h"

#include <string>

namespace vumo::platform {

// What a pulse sink says about how it is attached: its name, driver, the device.* properties and
// its active port. PulseAudio and PipeWire's pulse server fill these alike.
struct PulseSinkFacts {
    std::string name;
    std::string driver;
    std::string bus;         // device.bus
    std::string api;         // device.api
    std::string deviceClass; // device.class
    std::string portName;
    std::string portDescription;
    bool hardware = false; // PA_SINK_HARDWARE

    AudioTransport transport() const;
};

} // namespace vumo::platform
