#pragma once

#include "VumoKit/support/RawEnum.h"
#include "VumoKit/support/Signal.h"
#include "VumoPlatform/bluetooth/BluetoothStack.h"
#include "VumoPlatform/runtime/NewestStream.h"
#include "VumoPlatform/runtime/Scheduler.h"
#include "VumoServices/bluetooth/BluetoothEvent.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vumo::services {

// Reports Bluetooth devices connecting (with their battery levels, read a moment later when the
// system has them) and disconnecting, and warns once per connection about a low battery.
// Main thread.
class BluetoothService final {
public:
    enum class StartResult { started, needsPermission, denied };
    // Normalised address -> battery key -> raw percentage (above 0).
    using BatteryTable = std::map<std::string, std::map<std::string, double>>;

    static constexpr std::size_t eventCapacity = 8;
    static constexpr kit::TimeInterval batteryDelay = 1.5;
    static constexpr kit::TimeInterval permissionAnswerDelay = 0.5;

    BluetoothService(platform::BluetoothStack& stack, platform::Scheduler& scheduler);
    ~BluetoothService();
    BluetoothService(const BluetoothService&) = delete;
    BluetoothService& operator=(const BluetoothService&) = delete;

    platform::NewestStream<BluetoothEvent>& events() { return m_events; }
    double lowBatteryThreshold() const { return m_lowBatteryThreshold; }
    void setLowBatteryThreshold(double threshold) { m_lowBatteryThreshold = threshold; }
    platform::BluetoothAuthorization authorization() const { return m_stack.authorization(); }
    // `changed` whenever the system's Bluetooth comes or goes, so authorization() may answer anew.
    [[nodiscard]] kit::Subscription observeAuthorization(std::function<void()> changed) {
        return m_stack.observeAuthorization(std::move(changed));
    }

    // Registers for connections, and for the disconnects of the devices already connected.
    // Starting again replaces the registrations, never adds to them.
    StartResult start();
    void stop();
    // Asks for access and answers 0.5 s later whether it is granted; never waits for the user.
    void requestPermission(std::function<void(bool granted)> completion);
    std::vector<BluetoothDevice> connectedDevices() const;

    static std::string normalizedAddress(std::string_view address);
    static BatteryTable batteryTable(const std::vector<platform::BluetoothBatteryReport>& reports);
    static void applyBattery(BluetoothDevice& device, const BatteryTable& table);
    static BluetoothDevice describe(const platform::BluetoothDeviceRecord& record, const BatteryTable& table);

private:
    void registerDisconnect(const platform::BluetoothDeviceRecord& record);
    void deviceConnected(const platform::BluetoothDeviceRecord& record);
    void deviceDisconnected(const platform::BluetoothDeviceRecord& record);
    platform::Scheduler::TimerId later(kit::TimeInterval delay, std::function<void()> action);

    platform::BluetoothStack& m_stack;
    platform::Scheduler& m_scheduler;
    platform::NewestStream<BluetoothEvent> m_events{eventCapacity};
    double m_lowBatteryThreshold = 0.2;
    std::set<std::string> m_warned;
    kit::Subscription m_connectNotification;
    std::map<std::string, kit::Subscription> m_disconnectNotifications;
    std::set<platform::Scheduler::TimerId> m_pending;
    std::set<platform::Scheduler::TimerId> m_connectWork; // the part of m_pending that stop() cancels
};

} // namespace vumo::services

template <>
struct vumo::kit::EnumTable<vumo::services::BluetoothService::StartResult> {
    using E = vumo::services::BluetoothService::StartResult;
    static constexpr std::array cases{std::pair{E::started, std::string_view{"started"}},
                                      std::pair{E::needsPermission, std::string_view{"needsPermission"}},
                                      std::pair{E::denied, std::string_view{"denied"}}};
};
