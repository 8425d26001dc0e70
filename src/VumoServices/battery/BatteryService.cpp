#include "VumoServices/battery/BatteryService.h"

#include "VumoKit/support/Level.h"

namespace vumo::services {

using platform::PowerSource;

BatteryService::BatteryService(PowerSource& source) : m_source(source) {}

BatteryState BatteryService::read(const PowerSource& source) {
    BatteryState state;
    state.lowPowerMode = source.lowPowerMode();
    const auto sources = source.powerSources();
    if (!sources) {
        return state;
    }
    if (sources->empty()) {
        state.isPresent = false;
        return state;
    }
    const auto& first = sources->front();
    // A capacity that is not a finite number counts as not given, and a reading beyond empty or full
    // (a battery's calibration drifts) stops there.
    const double current = kit::finiteValue(first.currentCapacity).value_or(100.0);
    const auto maximum = kit::finiteValue(first.maxCapacity);
    if (!maximum) {
        state.percentage = kit::clampedLevel(current / 100.0);
    } else if (*maximum > 0) {
        state.percentage = kit::clampedLevel(current / *maximum);
    }
    state.isCharging = first.isCharging.value_or(false);
    state.isCharged = first.isCharged.value_or(false);
    state.isPluggedIn = first.isOnMains.value_or(false);
    const auto seconds = state.isCharging ? first.timeToFullCharge : first.timeToEmpty;
    if (seconds && *seconds > 0) {
        state.timeRemaining = *seconds;
    }
    return state;
}

void BatteryService::start() {
    // The platform may still be gathering its first reading: then the first state is the one
    // that arrives with it.
    m_previous = m_source.isReady() ? std::optional(read(m_source)) : std::nullopt;
    m_observation = m_source.observe([this](PowerSource::Change change) { changed(change); });
}

void BatteryService::stop() {
    m_observation.reset();
}

void BatteryService::changed(PowerSource::Change change) {
    switch (change) {
    case PowerSource::Change::ready:
    case PowerSource::Change::powerSources:
        poll();
        break;
    case PowerSource::Change::lowPowerMode:
        lowPowerModeChanged();
        break;
    }
}

void BatteryService::poll() {
    BatteryState state = read(m_source);
    if (m_previous) {
        // The mode's edges belong to its own notice, which may come after this one.
        state.lowPowerMode = m_previous->lowPowerMode;
        if (state.isPluggedIn != m_previous->isPluggedIn) {
            m_events.yield(state.isPluggedIn ? BatteryEvent::pluggedIn(state.percentage)
                                             : BatteryEvent::unplugged(state.percentage));
        }
        if (state.isCharged && !m_previous->isCharged) {
            m_events.yield(BatteryEvent::charged());
        }
        if (!state.isPluggedIn && state.percentage <= m_lowBatteryThreshold && !m_lowBatteryLatched) {
            m_lowBatteryLatched = true;
            m_events.yield(BatteryEvent::lowBattery(state.percentage));
        } else if (state.isPluggedIn || state.percentage > m_lowBatteryThreshold + hysteresis) {
            m_lowBatteryLatched = false;
        }
    }
    m_previous = state;
}

void BatteryService::lowPowerModeChanged() {
    const bool enabled = m_source.lowPowerMode();
    if (m_previous) {
        if (enabled == m_previous->lowPowerMode) {
            return;
        }
        m_previous->lowPowerMode = enabled;
    }
    m_events.yield(BatteryEvent::lowPowerMode(enabled));
}

} // namespace vumo::services
