#pragma once

#include "VumoKit/support/Signal.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vumo::platform {

// A Bluetooth device as the system knows it.
struct BluetoothDeviceRecord {
    std::optional<std::string> address;
    std::optional<std::string> name;
    std::optional<std::string> nameOrAddress;
    bool isConnected = false;

    friend bool operator==(const BluetoothDeviceRecord&, const BluetoothDeviceRecord&) = default;
};

// Battery levels the system keeps for one device: raw percentages (0...100) by key
// ("BatteryPercent", "BatteryPercentLeft", "BatteryPercentRight", "BatteryPercentCase"), under
// the device's address as the system spells it there.
struct BluetoothBatteryReport {
    std::string deviceAddress;
    std::map<std::string, double> levels;
};

enum class BluetoothAuthorization { notDetermined, restricted, denied, allowedAlways };

// The system's Bluetooth devices and their connect and disconnect notifications. Main thread;
// notifications arrive there too and nothing here waits for the system.
class BluetoothStack {
public:
    using DeviceHandler = std::function<void(const BluetoothDeviceRecord&)>;

    virtual ~BluetoothStack() = default;

    virtual BluetoothAuthorization authorization() const = 0;
    // Asks for access; the answer shows in authorization() once the system gave it.
    virtual void requestAuthorization() = 0;
    // The paired devices in the system's order; absent when the system gives no list.
    virtual std::optional<std::vector<BluetoothDeviceRecord>> pairedDevices() const = 0;
    // `connected` for every device that connects, until the subscription is dropped.
    [[nodiscard]] virtual kit::Subscription registerForConnectNotifications(DeviceHandler connected) = 0;
    // `disconnected` when the device with `address` disconnects; an empty subscription when the
    // registration failed.
    [[nodiscard]] virtual kit::Subscription registerForDisconnectNotification(const std::string& address,
                                                                              DeviceHandler disconnected) = 0;
    virtual std::vector<BluetoothBatteryReport> batteryReports() const = 0;
    // `changed` whenever authorization() may answer differently from before (the system's Bluetooth
    // came or went), until the subscription is dropped.
    [[nodiscard]] virtual kit::Subscription observeAuthorization(std::function<void()> changed) = 0;
};

} // namespace vumo::platform
