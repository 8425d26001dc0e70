/*
 * Turns the Bluetooth stack's callbacks into events on one stream. A connection is watched for its
 * disconnect at once, then waits 1.5 s on the scheduler before its batteries are read and the
 * connected event, perhaps followed by a low-battery one, is yielded. A disconnect is reported
 * without delay and clears the device's warning. Delayed work is tracked by timer id, so that
 * stop() can cancel the battery readings and the destructor whatever else is pending.
 */
#include "VumoServices/bluetooth/BluetoothService.h"

#include "VumoKit/support/Uuid.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace vumo::services {

using platform::BluetoothAuthorization;
using platform::BluetoothDeviceRecord;

namespace {
// applyBattery() picks these by position, so the order must stay single, left, right, case.
constexpr std::array batteryKeys{"BatteryPercent", "BatteryPercentLeft", "BatteryPercentRight",
                                 "BatteryPercentCase"};

// Makes an empty string count as missing, so that the value_or() fallbacks in describe() cover
// both.
std::optional<std::string> nonEmpty(const std::optional<std::string>& text) {
    return text && !text->empty() ? text : std::nullopt;
}
} // namespace

BluetoothService::BluetoothService(platform::BluetoothStack& stack, platform::Scheduler& scheduler)
    : m_stack(stack), m_scheduler(scheduler) {}

BluetoothService::~BluetoothService() {
    // stop() leaves permission answers pending; the loop below cancels those too, as their
    // callbacks use this object.
    stop();
    for (const auto id : m_pending) {
        m_scheduler.cancel(id);
    }
}

// Reports and devices may spell one address differently; "a1-b2:c3" becomes "A1B2C3" on both sides
// before they are matched.
std::string BluetoothService::normalizedAddress(std::string_view address) {
    std::string out;
    for (const char c : address) {
        if (c != '-' && c != ':') {
            // std::toupper() is undefined for negative values, which a plain char can hold, hence
            // the cast.
            out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
        }
    }
    return out;
}

BluetoothService::BatteryTable
BluetoothService::batteryTable(const std::vector<platform::BluetoothBatteryReport>& reports) {
    BatteryTable table;
    for (const auto& report : reports) {
        std::map<std::string, double> levels;
        for (const char* key : batteryKeys) {
            const auto it = report.levels.find(key);
            // A level of 0 or less counts as no reading, so it cannot show up as an empty battery.
            if (it != report.levels.end() && it->second > 0) {
                levels[key] = it->second;
            }
        }
        if (!levels.empty()) {
            // A later report for the same address replaces the earlier one whole; their levels are
            // not merged.
            table[normalizedAddress(report.deviceAddress)] = std::move(levels);
        }
    }
    return table;
}

// With no entry for the address the device keeps its levels. With one, all four are overwritten,
// and a key the entry lacks becomes none.
void BluetoothService::applyBattery(BluetoothDevice& device, const BatteryTable& table) {
    const auto entry = table.find(normalizedAddress(device.address));
    if (entry == table.end()) {
        return;
    }
    const auto level = [&](const char* key) -> std::optional<double> {
        const auto it = entry->second.find(key);
        // Raw percentages become fractions here: 85 gives 0.85, the scale the warning threshold
        // uses.
        return it == entry->second.end() ? std::nullopt : std::optional(it->second / 100.0);
    };
    device.batteryPercent = level(batteryKeys[0]);
    device.batteryLeft = level(batteryKeys[1]);
    device.batteryRight = level(batteryKeys[2]);
    device.batteryCase = level(batteryKeys[3]);
}

BluetoothDevice BluetoothService::describe(const BluetoothDeviceRecord& record, const BatteryTable& table) {
    BluetoothDevice device;
    device.address = nonEmpty(record.address).value_or(kit::Uuid::random().toString());
    // An empty name falls back to nameOrAddress and then to "Device"; the symbol is chosen from
    // whichever text won.
    device.name = nonEmpty(record.name).value_or(nonEmpty(record.nameOrAddress).value_or("Device"));
    device.symbol = BluetoothDevice::symbolFor(device.name);
    applyBattery(device, table);
    return device;
}

BluetoothService::StartResult BluetoothService::start() {
    switch (m_stack.authorization()) {
    case BluetoothAuthorization::restricted:
    case BluetoothAuthorization::denied:
        return StartResult::denied;
    case BluetoothAuthorization::notDetermined:
        return StartResult::needsPermission;
    case BluetoothAuthorization::allowedAlways:
        break;
    }
    m_connectNotification = m_stack.registerForConnectNotifications(
        [this](const BluetoothDeviceRecord& d) { deviceConnected(d); });
    // No list of paired devices is treated like an empty one. This loop yields no events; it only
    // watches for disconnects.
    for (const auto& record : m_stack.pairedDevices().value_or(std::vector<BluetoothDeviceRecord>{})) {
        if (record.isConnected) {
            registerDisconnect(record);
        }
    }
    return StartResult::started;
}

// A connection's late battery reading belongs to the running service: none arrives after stop().
void BluetoothService::stop() {
    m_connectNotification.reset();
    m_disconnectNotifications.clear();
    for (const auto id : m_connectWork) {
        m_scheduler.cancel(id);
        m_pending.erase(id);
    }
    m_connectWork.clear();
}

// Skips a device without an address, as the stack is asked by address, and one already watched, so
// that it gets no second registration.
void BluetoothService::registerDisconnect(const BluetoothDeviceRecord& record) {
    const auto address = nonEmpty(record.address);
    if (!address || m_disconnectNotifications.count(*address) != 0) {
        return;
    }
    auto registration = m_stack.registerForDisconnectNotification(
        *address, [this](const BluetoothDeviceRecord& d) { deviceDisconnected(d); });
    // A registration that failed is not kept, so the next connection tries again.
    if (registration) {
        m_disconnectNotifications.emplace(*address, std::move(registration));
    }
}

void BluetoothService::deviceConnected(const BluetoothDeviceRecord& record) {
    registerDisconnect(record);
    // The system learns a device's battery levels a moment after it connects.
    m_connectWork.insert(later(batteryDelay, [this, device = describe(record, {})]() mutable {
        // The device was described with an empty table, so its levels are filled only now, from
        // reports fetched as the timer fires.
        applyBattery(device, batteryTable(m_stack.batteryReports()));
        m_events.yield(BluetoothEvent::connected(device));
        const auto lowest = device.lowestBattery();
        // The limit is inclusive: a lowest level of 0.2 with the threshold at 0.2 warns. The
        // address stays in m_warned until the device disconnects.
        if (lowest && *lowest <= m_lowBatteryThreshold && !m_warned.count(device.address)) {
            m_warned.insert(device.address);
            m_events.yield(BluetoothEvent::lowBattery(device, *lowest));
        }
    }));
}

void BluetoothService::deviceDisconnected(const BluetoothDeviceRecord& record) {
    const BluetoothDevice device = describe(record, {});
    m_warned.erase(device.address);
    // Without this, registerDisconnect() would take the device for one still watched and skip it
    // on its next connection.
    m_disconnectNotifications.erase(device.address);
    m_events.yield(BluetoothEvent::disconnected(device));
}

void BluetoothService::requestPermission(std::function<void(bool granted)> completion) {
    m_stack.requestAuthorization();
    // This timer is in m_pending but not in m_connectWork, so stop() lets the answer through. If
    // the service is destroyed first, completion is not called.
    later(permissionAnswerDelay, [this, completion = std::move(completion)] {
        completion(m_stack.authorization() == BluetoothAuthorization::allowedAlways);
    });
}

std::vector<BluetoothDevice> BluetoothService::connectedDevices() const {
    const BatteryTable table = batteryTable(m_stack.batteryReports());
    std::vector<BluetoothDevice> devices;
    for (const auto& record : m_stack.pairedDevices().value_or(std::vector<BluetoothDeviceRecord>{})) {
        if (record.isConnected) {
            devices.push_back(describe(record, table));
        }
    }
    return devices;
}

platform::Scheduler::TimerId BluetoothService::later(kit::TimeInterval delay, std::function<void()> action) {
    // The action must know its own timer id, which exists only once scheduleOnce() returns, so
    // both share a slot filled afterwards. This relies on the action not running inside
    // scheduleOnce(), where the slot would still hold 0.
    auto id = std::make_shared<platform::Scheduler::TimerId>(0);
    *id = m_scheduler.scheduleOnce(delay, [this, id, action = std::move(action)] {
        m_pending.erase(*id);
        m_connectWork.erase(*id);
        action();
    });
    m_pending.insert(*id);
    return *id;
}

} // namespace vumo::services
