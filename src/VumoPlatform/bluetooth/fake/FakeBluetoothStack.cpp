/*
 * Plays the system's side of Bluetooth from plain fields and signals. Handlers wait in one signal
 * shared by all connects and one signal per address for disconnects, until connect() or
 * disconnect() sends them a record.
 */
#include "VumoPlatform/bluetooth/fake/FakeBluetoothStack.h"

namespace vumo::platform {

void FakeBluetoothStack::requestAuthorization() {
    ++authorizationRequests;
    // Only the state changes here; observers are told through changeAuthorization().
    authorizationState = grantedAuthorization;
}

kit::Subscription FakeBluetoothStack::registerForConnectNotifications(DeviceHandler connected) {
    return m_connected.connect(std::move(connected));
}

kit::Subscription FakeBluetoothStack::registerForDisconnectNotification(const std::string& address,
                                                                        DeviceHandler disconnected) {
    // Returns before the map is touched, so a refused registration leaves
    // disconnectRegistrations() unchanged.
    if (disconnectRegistrationFails) {
        return {};
    }
    auto& signal = m_disconnected[address];
    if (!signal) {
        signal = std::make_unique<kit::Signal<BluetoothDeviceRecord>>();
    }
    return signal->connect(std::move(disconnected));
}

void FakeBluetoothStack::connect(const BluetoothDeviceRecord& device) {
    m_connected.send(device);
}

void FakeBluetoothStack::disconnect(const BluetoothDeviceRecord& device) {
    const auto it = m_disconnected.find(device.address.value_or(""));
    if (it != m_disconnected.end()) {
        it->second->send(device);
    }
}

void FakeBluetoothStack::changeAuthorization(BluetoothAuthorization authorization) {
    authorizationState = authorization;
    m_authorizationChanged.send();
}

std::size_t FakeBluetoothStack::disconnectRegistrations() const {
    std::size_t count = 0;
    for (const auto& [address, signal] : m_disconnected) {
        // Entries stay in the map once created, so slots are summed rather than addresses counted.
        count += signal->slotCount();
    }
    return count;
}

} // namespace vumo::platform
