/*
 * Checks how a Bluetooth device event and the settings become the fields of a pill, or no pill.
 * One table covers connecting, disconnecting and the low battery warning, then the settings that
 * silence or alter them.
 */
#include "PillRuleTesting.h"

#include "VumoNotch/bridge/BluetoothPill.h"

#include <vector>

namespace bluetooth_pill_test {

using namespace vumo;
using namespace vumo::app::rig;
using kit::ActivityKind;
using kit::ActivityPriority;
using services::BluetoothEvent;

TEST(BluetoothPillTest, EveryDeviceEventBecomesItsPillUnderTheSettings) {
    const auto pill = pillOfKind(ActivityKind::connectivity);
    // The key is made from the device address, so connecting and disconnecting the same device
    // share it. The low warning puts bt-low- before the address and so has a separate key.
    const std::string key = "bt-AA:BB:CC:00:11:22";
    const auto queued = ActivityPriority::queued;
    struct Row {
        std::string name;
        BluetoothEvent event;
        SettingsChange settings;
        std::optional<kit::ActivityPayloadFields> pill;
    };
    // Of several battery levels the lowest is shown: 0.5 and 0.3 give 0.3. A disconnected device
    // shows no level even though the event still carries 0.5. Turning off the low warning leaves
    // no pill for that event.
    const std::vector<Row> rows{
        {"connected shows the lowest battery",
         BluetoothEvent::connected(buds(0.5, 0.3)),
         {},
         pill(queued, key, symbol("airpods.gen3"), "Buds", "Connected", percent(0.3))},
        {"connected without battery",
         BluetoothEvent::connected(buds()),
         {},
         pill(queued, key, symbol("airpods.gen3"), "Buds", "Connected", none)},
        {"gone",
         BluetoothEvent::disconnected(buds(0.5)),
         {},
         pill(queued, key, symbol("airpods.gen3"), "Buds", "Disconnected", none)},
        {"low",
         BluetoothEvent::lowBattery(buds(0.15), 0.15),
         {},
         pill(ActivityPriority::interrupt, "bt-low-AA:BB:CC:00:11:22",
              tinted("airpods.gen3", kit::TintName::oxblood), "Buds battery low", std::nullopt,
              percent(0.15))},
        {"switched off", BluetoothEvent::connected(buds(0.5)),
         [](auto& s) { s.setConnectivityEnabled(false); }, std::nullopt},
        {"own duration", BluetoothEvent::connected(buds(0.5)), [](auto& s) { s.setConnectivityDuration(2); },
         pill(queued, key, symbol("airpods.gen3"), "Buds", "Connected", percent(0.5), 2)},
        {"low warning off", BluetoothEvent::lowBattery(buds(0.1), 0.1),
         [](auto& s) { s.setConnectivityWarnLow(false); }, std::nullopt},
    };
    for (const auto& row : rows) {
        // Built anew for each row, so the rows do not depend on their order.
        RuleSettings settings(row.settings);
        expectFields(app::bluetoothPill(row.event, settings.store), row.pill, row.name);
    }
}

} // namespace bluetooth_pill_test
