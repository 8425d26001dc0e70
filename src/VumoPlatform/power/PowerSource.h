#pragma once

#include "VumoKit/support/Signal.h"

#include <functional>
#include <optional>
#include <vector>

namespace vumo::platform {

// One power source as the platform describes it. A value the platform does not give is absent.
struct PowerSourceDescription {
    std::optional<double> currentCapacity; // in the unit of maxCapacity
    std::optional<double> maxCapacity;
    std::optional<bool> isCharging;
    std::optional<bool> isCharged;
    std::optional<bool> isOnMains;
    // Seconds; 0 or less while the platform is still estimating.
    std::optional<double> timeToFullCharge;
    std::optional<double> timeToEmpty;

    friend bool operator==(const PowerSourceDescription&, const PowerSourceDescription&) = default;
};

// The machine's power sources and its low-power mode.
class PowerSource {
public:
    enum class Change {
        ready,        // the first reading has arrived
        powerSources, // a power source changed
        lowPowerMode, // the low-power mode was switched
    };

    virtual ~PowerSource() = default;

    // Whether the first reading of the platform is in. Any thread.
    virtual bool isReady() const = 0;
    // The power sources, most important first: absent when the platform's information cannot be
    // read, empty when the machine has none. Any thread; never waits for a peer.
    virtual std::optional<std::vector<PowerSourceDescription>> powerSources() const = 0;
    // Any thread.
    virtual bool lowPowerMode() const = 0;
    // Calls `changed` on the main thread for every change until the subscription is dropped.
    [[nodiscard]] virtual kit::Subscription observe(std::function<void(Change)> changed) = 0;
};

} // namespace vumo::platform
