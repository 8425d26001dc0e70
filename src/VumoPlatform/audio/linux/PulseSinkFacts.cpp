#include "VumoPlatform/audio/linux/PulseSinkFacts.h"

#include "VumoKit/support/AsciiCase.h"

#include <string_view>

namespace vumo::platform {

using kit::containsIgnoringAsciiCase;

AudioTransport PulseSinkFacts::transport() const {
    // Network and Bluetooth sinks come first: their ports look like any other output.
    if (containsIgnoringAsciiCase(driver, "raop") || containsIgnoringAsciiCase(name, "raop")) {
        return AudioTransport::airPlay;
    }
    if (bus == "bluetooth" || api == "bluez" || api == "bluez5") {
        return AudioTransport::bluetooth;
    }
    if (bus == "usb") {
        return AudioTransport::usb;
    }
    // ALSA names every digital port hdmi-output-N and labels many "HDMI / DisplayPort".
    if (containsIgnoringAsciiCase(portName, "displayport") ||
        (containsIgnoringAsciiCase(portDescription, "displayport") &&
         !containsIgnoringAsciiCase(portDescription, "hdmi"))) {
        return AudioTransport::displayPort;
    }
    if (containsIgnoringAsciiCase(portName, "hdmi") || containsIgnoringAsciiCase(portDescription, "hdmi")) {
        return AudioTransport::hdmi;
    }
    if (bus == "pci" || bus == "platform" || containsIgnoringAsciiCase(portName, "analog")) {
        return AudioTransport::builtIn;
    }
    if (deviceClass == "abstract" || deviceClass == "filter" || !hardware) {
        return AudioTransport::virtual_;
    }
    return AudioTransport::other;
}

} // namespace vumo::platform
