/*
 * Turns a Bluetooth device event into the fields of one pill, or into nothing when connectivity
 * pills are off. The device supplies the name, the symbol and the address, and the address goes
 * into the dedupe key so that two devices with the same name stay apart. Connecting and
 * disconnecting are queued, while a low battery interrupts and has its own switch.
 */
#include "VumoNotch/bridge/BluetoothPill.h"

#include "VumoNotch/bridge/PillParts.h"

namespace vumo::app {

using kit::ActivityKind;
using kit::ActivityPriority;
using services::BluetoothEvent;

std::optional<kit::ActivityPayloadFields> bluetoothPill(const BluetoothEvent& event,
                                                        const kit::SettingsStore& settings) {
    if (!settings.connectivityEnabled()) {
        return std::nullopt;
    }
    const auto& device = event.device();
    const auto duration = settings.connectivityDuration();
    switch (event.kind()) {
    case BluetoothEvent::Kind::connected: {
        // Stays empty when the device reports no battery level. A device with several levels is
        // represented by its lowest, the one that runs out first.
        kit::ActivityTrailing trailing = kit::trailing::None{};
        if (const auto lowest = device.lowestBattery()) {
            trailing = kit::trailing::Percent{*lowest};
        }
        return kit::ActivityPayloadFields{.kind = ActivityKind::connectivity,
                                          .priority = ActivityPriority::queued,
                                          .dedupeKey = "bt-" + device.address,
                                          .leading = pill::symbol(device.symbol),
                                          .title = device.name,
                                          .subtitle = "Connected",
                                          .trailing = trailing,
                                          .duration = duration};
    }
    // Uses the same key as the connected pill of this device, so both describe one subject, and
    // shows no battery level.
    case BluetoothEvent::Kind::disconnected:
        return kit::ActivityPayloadFields{.kind = ActivityKind::connectivity,
                                          .priority = ActivityPriority::queued,
                                          .dedupeKey = "bt-" + device.address,
                                          .leading = pill::symbol(device.symbol),
                                          .title = device.name,
                                          .subtitle = "Disconnected",
                                          .trailing = kit::trailing::None{},
                                          .duration = duration};
    case BluetoothEvent::Kind::lowBattery:
        if (!settings.connectivityWarnLow()) {
            return std::nullopt;
        }
        // The "bt-low-" prefix keeps the warning apart from the device's connection pills. The
        // level comes from the event here, not from the device's lowest battery.
        return kit::ActivityPayloadFields{.kind = ActivityKind::connectivity,
                                          .priority = ActivityPriority::interrupt,
                                          .dedupeKey = "bt-low-" + device.address,
                                          .leading = pill::tinted(device.symbol, kit::TintName::oxblood),
                                          .title = device.name + " battery low",
                                          .trailing = kit::trailing::Percent{event.level()},
                                          .duration = duration};
    }
    return std::nullopt;
}

} // namespace vumo::app
