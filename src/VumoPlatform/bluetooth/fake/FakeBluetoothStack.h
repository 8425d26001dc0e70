#pragma once

#include "VumoPlatform/bluetooth/BluetoothStack.h"

#include <memory>

namespace vumo::platform {

// Devices, battery reports and authorisation set by the test; connect() and disconnect() deliver
// the notifications as the system would.
class FakeBluetoothStack final : public BluetoothStack {
public:
    BluetoothAuthorization authorizationState = BluetoothAuthorization::allowedAlways;
    // What requestAuthorization() turns the state into.
    BluetoothAuthorization grantedAuthorization = BluetoothAuthorization::allowedAlways;
    std::optional<std::vector<BluetoothDeviceRecord>> paired = std::vector<BluetoothDeviceRecord>{};
    std::vector<BluetoothBatteryReport> reports;
    bool disconnectRegistrationFails = false;
    int authorizationRequests = 0;

    BluetoothAuthorization authorization() const override { return authorizationState; }
    void requestAuthorization() override;
    std::optional<std::vector<BluetoothDeviceRecord>> pairedDevices() const override { return paired; }
    kit::Subscription registerForConnectNotifications(DeviceHandler connected) override;
    kit::Subscription registerForDisconnectNotification(const std::string& address,
                                                        DeviceHandler disconnected) override;
    std::vector<BluetoothBatteryReport> batteryReports() const override { return reports; }
    kit::Subscription observeAuthorization(std::function<void()> changed) override {
        return m_authorizationChanged.connect(std::move(changed));
    }
    // Sets the authorisation and tells the observers, as the system does when Bluetooth comes or goes.
    void changeAuthorization(BluetoothAuthorization authorization);

    void connect(const BluetoothDeviceRecord& device);
    void disconnect(const BluetoothDeviceRecord& device);
    std::size_t connectRegistrations() const { return m_connected.slotCount(); }
    std::size_t disconnectRegistrations() const;

private:
    kit::Signal<BluetoothDeviceRecord> m_connected;
    kit::Signal<> m_authorizationChanged;
    std::map<std::string, std::unique_ptr<kit::Signal<BluetoothDeviceRecord>>> m_disconnected;
};

} // namespace vumo::platform
