/*
 * Carries one Bluetooth occurrence as a value. The constructor is private, so the named factories
 * pair each kind with its device and a level that suits it.
 */
#pragma once

#include "VumoServices/bluetooth/BluetoothDevice.h"

namespace vumo::services {

// A device connecting, disconnecting, or connecting with a low battery.
class BluetoothEvent {
public:
    enum class Kind { connected, disconnected, lowBattery };

    // The level is a placeholder here and for a disconnect; only lowBattery() takes one from its
    // caller.
    static BluetoothEvent connected(BluetoothDevice device) {
        return {Kind::connected, std::move(device), 0.0};
    }
    static BluetoothEvent disconnected(BluetoothDevice device) {
        return {Kind::disconnected, std::move(device), 0.0};
    }
    static BluetoothEvent lowBattery(BluetoothDevice device, double level) {
        return {Kind::lowBattery, std::move(device), level};
    }

    Kind kind() const { return m_kind; }
    const BluetoothDevice& device() const { return m_device; }
    // lowBattery: the device's lowest level.
    double level() const { return m_level; }

    // Devices are compared in full, battery levels included, so the same device with another
    // reading makes a different event.
    friend bool operator==(const BluetoothEvent& a, const BluetoothEvent& b) {
        return a.m_kind == b.m_kind && a.m_device == b.m_device &&
               (a.m_kind != Kind::lowBattery || a.m_level == b.m_level);
    }

private:
    BluetoothEvent(Kind kind, BluetoothDevice device, double level)
        : m_kind(kind), m_device(std::move(device)), m_level(level) {}

    Kind m_kind;
    BluetoothDevice m_device;
    double m_level;
};

} // namespace vumo::services
