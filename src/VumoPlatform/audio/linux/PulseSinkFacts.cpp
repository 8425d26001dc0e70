#include "VumoPlatform/audio/linux/PulseSinkFacts.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace vumo::platform {

namespace {

bool contains(std::string_view text, std::string_view word) {
    const auto it = std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
    return it != text.end();
}

} // namespace

AudioTransport PulseSinkFacts::transport() const {
    // Network and Bluetooth sinks come first: their ports look like any other output.
    if (contains(driver, "raop") || contains(name, "raop")) {
        return AudioTransport::airPlay;
    }
    if (bus == "bluetooth" || api == "bluez" || api == "bluez5") {
        return AudioTransport::bluetooth;
    }
    if (bus == "usb") {
        return AudioTransport::usb;
    }
    // ALSA names every digital port hdmi-output-N and labels many "HDMI / DisplayPort".
    if (contains(portName, "displayport") ||
        (contains(portDescription, "displayport") && !contains(portDescription, "hdmi"))) {
        return AudioTransport::displayPort;
    }
    if (contains(portName, "hdmi") || contains(portDescription, "hdmi")) {
        return AudioTransport::hdmi;
    }
    if (bus == "pci" || bus == "platform" || contains(portName, "analog")) {
        return AudioTransport::builtIn;
    }
    if (deviceClass == "abstract" || deviceClass == "filter" || !hardware) {
        return AudioTransport::virtual_;
    }
    return AudioTransport::other;
}

} // namespace vumo::platform
