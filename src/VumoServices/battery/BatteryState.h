#pragma once

#include <optional>

namespace vumo::services {

// The machine's power source at one moment.
struct BatteryState {
    double percentage = 1.0; // current / maximum capacity, within 0...1
    bool isCharging = false;
    bool isPluggedIn = false;
    bool isCharged = false;
    bool lowPowerMode = false;
    std::optional<double> timeRemaining; // seconds to full while charging, else to empty
    bool isPresent = true;

    friend bool operator==(const BatteryState&, const BatteryState&) = default;
};

} // namespace vumo::services
