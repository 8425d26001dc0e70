#pragma once

#include "VumoKit/support/Signal.h"
#include "VumoPlatform/power/PowerSource.h"
#include "VumoPlatform/runtime/NewestStream.h"
#include "VumoServices/battery/BatteryEvent.h"
#include "VumoServices/battery/BatteryState.h"

#include <optional>

namespace vumo::services {

// Watches the power source and publishes plug, charged, low-battery (once per discharge, re-armed
// with hysteresis) and low-power-mode events. Main thread, but for currentState().
class BatteryService final {
public:
    static constexpr std::size_t eventCapacity = 8;
    static constexpr double hysteresis = 0.05;

    explicit BatteryService(platform::PowerSource& source);
    BatteryService(const BatteryService&) = delete;
    BatteryService& operator=(const BatteryService&) = delete;

    platform::NewestStream<BatteryEvent>& events() { return m_events; }

    double lowBatteryThreshold() const { return m_lowBatteryThreshold; }
    void setLowBatteryThreshold(double threshold) { m_lowBatteryThreshold = threshold; }

    // Remembers the first state (no event for it) and follows the power source and the
    // low-power mode. Starting again keeps the one observation.
    void start();
    void stop();

    // A fresh reading; any thread.
    BatteryState currentState() const { return read(m_source); }
    static BatteryState read(const platform::PowerSource& source);

private:
    void changed(platform::PowerSource::Change change);
    void poll();
    void lowPowerModeChanged();

    platform::PowerSource& m_source;
    platform::NewestStream<BatteryEvent> m_events{eventCapacity};
    double m_lowBatteryThreshold = 0.2;
    std::optional<BatteryState> m_previous;
    bool m_lowBatteryLatched = false;
    kit::Subscription m_observation;
};

} // namespace vumo::services
