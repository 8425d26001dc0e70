/*
 * Reduces a device's optional battery readings to one figure and picks a symbol from its name
 * through an ordered list of substrings.
 */
#include "VumoServices/bluetooth/BluetoothDevice.h"

#include "VumoKit/support/AsciiCase.h"

#include <algorithm>
#include <array>
#include <utility>

namespace vumo::services {

std::optional<double> BluetoothDevice::lowestBattery() const {
    std::optional<double> lowest;
    for (const auto& level : {batteryPercent, batteryLeft, batteryRight}) {
        // An absent level is skipped, not read as 0: left 0.6 and right 0.3 with no single level
        // give 0.3, and no levels at all give none.
        if (level && (!lowest || *level < *lowest)) {
            lowest = level;
        }
    }
    return lowest;
}

std::string BluetoothDevice::symbolFor(std::string_view name) {
    // First match wins: the more specific names come first.
    static constexpr std::array rules{
        std::pair{"airpods max", "airpods.max"}, std::pair{"airpods pro", "airpods.pro"},
        std::pair{"airpod", "airpods.gen3"},     std::pair{"beats", "beats.headphones"},
        std::pair{"mouse", "magicmouse.fill"},   std::pair{"keyboard", "keyboard.fill"},
        std::pair{"trackpad", "trackpad.fill"},
    };
    for (const auto& [part, symbol] : rules) {
        if (kit::containsIgnoringAsciiCase(name, part)) {
            return symbol;
        }
    }
    return "headphones";
}

} // namespace vumo::services
