#pragma once

#include "VumoDBus/Values.h"
#include "VumoPlatform/bluetooth/BluetoothStack.h"

#include <QDBusConnection>
#include <QObject>

#include <map>
#include <memory>
#include <string>
#include <vector>

class QDBusServiceWatcher;

namespace vumo::dbus {
class SignalConnection;
}

namespace vumo::platform {

// BlueZ on the system bus: its object tree is cached from ObjectManager and kept current from
// InterfacesAdded, InterfacesRemoved and PropertiesChanged, so every answer comes from the cache.
// A device connects and disconnects on the edges of Device1.Connected; its battery is Battery1,
// which may appear after the device. Access counts as granted while BlueZ answers. Main thread.
class BlueZBluetoothStack final : public QObject, public BluetoothStack {
public:
    explicit BlueZBluetoothStack(QDBusConnection systemBus, QObject* parent = nullptr);
    ~BlueZBluetoothStack() override;

    BluetoothAuthorization authorization() const override;
    // Asks BlueZ for its objects again (when no request is under way).
    void requestAuthorization() override;
    std::optional<std::vector<BluetoothDeviceRecord>> pairedDevices() const override;
    kit::Subscription registerForConnectNotifications(DeviceHandler connected) override;
    kit::Subscription registerForDisconnectNotification(const std::string& address,
                                                        DeviceHandler disconnected) override;
    std::vector<BluetoothBatteryReport> batteryReports() const override;
    // Told when BlueZ's objects have been read after it appeared, and when it left.
    kit::Subscription observeAuthorization(std::function<void()> changed) override;
    // A system bus that answered only after launch, used from now on as if it had been there from the
    // start. Main thread.
    void attach(QDBusConnection systemBus);

private:
    void listen();
    void load();
    void vanished();
    void setLoaded(bool loaded);
    void interfacesAdded(const QDBusMessage& message);
    void interfacesRemoved(const QDBusMessage& message);
    void propertiesChanged(const QDBusMessage& message);
    bool isConnected(const QDBusObjectPath& path) const;
    BluetoothDeviceRecord recordOf(const QDBusObjectPath& path) const;
    void notifyConnected(const BluetoothDeviceRecord& record);
    void notifyDisconnected(const BluetoothDeviceRecord& record);

    QDBusConnection m_bus;
    std::vector<std::unique_ptr<dbus::SignalConnection>> m_signals;
    std::unique_ptr<QDBusServiceWatcher> m_watcher;
    dbus::ManagedObjects m_objects;
    bool m_loaded = false;
    bool m_loading = false;
    quint64 m_loadGeneration = 0;
    kit::Signal<BluetoothDeviceRecord> m_connected;
    kit::Signal<> m_authorizationChanged;
    std::map<std::string, std::unique_ptr<kit::Signal<BluetoothDeviceRecord>>> m_disconnected;
};

} // namespace vumo::platform
