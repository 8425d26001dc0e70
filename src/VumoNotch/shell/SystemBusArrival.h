#pragma once

#include <QDBusConnection>

#include <functional>
#include <memory>

namespace vumo::dbus {
class SignalConnection;
}
namespace vumo::platform {
class BlueZBluetoothStack;
class DiagnosticsLog;
class HostnameDeviceName;
class LinuxDisplaySleepAssertions;
class LinuxKeyboardBacklight;
class LinuxPowerSource;
class LinuxScreenLockNotifications;
class LogindSession;
class QtScreenSource;
class SystemBusWatch;
} // namespace vumo::platform

namespace vumo::app {

// A system bus left out at launch because it did not answer, taken once it does: the services that
// talk to it are handed the new connection and carry on as if it had been there from the start.
// Main thread; the services must outlive it.
class SystemBusArrival final {
public:
    struct Clients {
        platform::LogindSession& session;
        platform::LinuxPowerSource& power;
        platform::LinuxKeyboardBacklight& keyboard;
        platform::BlueZBluetoothStack& bluetooth;
        platform::HostnameDeviceName& deviceName;
        platform::LinuxScreenLockNotifications& lockNotifications;
        platform::LinuxDisplaySleepAssertions& sleepAssertions;
        platform::QtScreenSource& screens;
        // What the machine's wake from sleep does.
        std::function<void()> woke;
    };

    // Null when the bus answered at launch: the services have it already.
    static std::unique_ptr<SystemBusArrival> watchIfLeftOut(Clients clients, platform::DiagnosticsLog& log);

    SystemBusArrival(QByteArray address, Clients clients, platform::DiagnosticsLog& log);
    ~SystemBusArrival();

private:
    void attach(const QDBusConnection& bus);

    Clients m_clients;
    platform::DiagnosticsLog& m_log;
    std::unique_ptr<dbus::SignalConnection> m_wakeWatch;
    // Last, so that it stops first.
    std::unique_ptr<platform::SystemBusWatch> m_watch;
};

} // namespace vumo::app
