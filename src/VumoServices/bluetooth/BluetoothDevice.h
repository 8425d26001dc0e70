#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vumo::services {

// A connected Bluetooth device with the battery levels the system keeps for it (0...1).
struct BluetoothDevice {
    std::string address; // as the system spells it; a random identifier when it gives none
    std::string name;
    std::optional<double> batteryPercent;
    std::optional<double> batteryLeft;
    std::optional<double> batteryRight;
    std::optional<double> batteryCase;
    std::string symbol = "airpods.gen3";

    // The lowest of the single, left and right levels; the case never counts.
    std::optional<double> lowestBattery() const;
    // The system symbol for a device of this name.
    static std::string symbolFor(std::string_view name);

    friend bool operator==(const BluetoothDevice&, const BluetoothDevice&) = default;
};

} // namespace vumo::services
