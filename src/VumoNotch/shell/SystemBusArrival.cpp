/*
 * Brings a system bus that was silent at launch to the services built without it. The factory asks
 * SystemBusLink for the address that was left out; if there is one, the object made for it holds a
 * SystemBusWatch, whose callback passes the new connection on to each client. The caller has to
 * keep the object, because both the bus watch and the later wake watch end with it.
 */
#include "VumoNotch/shell/SystemBusArrival.h"

#include "VumoDBus/SignalConnection.h"
#include "VumoPlatform/bluetooth/linux/BlueZBluetoothStack.h"
#include "VumoPlatform/dbus/LogindSession.h"
#include "VumoPlatform/dbus/SystemBusLink.h"
#include "VumoPlatform/dbus/SystemBusWatch.h"
#include "VumoPlatform/device/linux/HostnameDeviceName.h"
#include "VumoPlatform/diagnostics/DiagnosticsLog.h"
#include "VumoPlatform/idle/linux/LinuxDisplaySleepAssertions.h"
#include "VumoPlatform/idle/linux/LinuxScreenLockNotifications.h"
#include "VumoPlatform/idle/linux/LogindWakeWatch.h"
#include "VumoPlatform/keyboard/linux/LinuxKeyboardBacklight.h"
#include "VumoPlatform/power/linux/LinuxPowerSource.h"
#include "VumoPlatform/screens/linux/QtScreenSource.h"

#include <utility>

namespace vumo::app {

std::unique_ptr<SystemBusArrival> SystemBusArrival::watchIfLeftOut(Clients clients,
                                                                   platform::DiagnosticsLog& log) {
    QByteArray address = platform::SystemBusLink::leftOutAddress();
    if (address.isEmpty()) {
        return nullptr;
    }
    return std::make_unique<SystemBusArrival>(std::move(address), std::move(clients), log);
}

SystemBusArrival::SystemBusArrival(QByteArray address, Clients clients, platform::DiagnosticsLog& log)
    : m_clients(std::move(clients)), m_log(log) {
    // Made in the body, once m_clients and m_log are set, because its callback reaches both
    // through this object.
    m_watch = std::make_unique<platform::SystemBusWatch>(std::move(address),
                                                         [this](const QDBusConnection& bus) { attach(bus); });
}

SystemBusArrival::~SystemBusArrival() = default;

void SystemBusArrival::attach(const QDBusConnection& bus) {
    // The session first: the keyboard light writes through it, and the screen lock follows it.
    m_clients.session.attach(bus);
    m_clients.power.attach(bus);
    m_clients.keyboard.attach(bus);
    m_clients.bluetooth.attach(bus);
    m_clients.deviceName.attach(bus);
    m_clients.lockNotifications.attach(bus);
    m_clients.sleepAssertions.attach(bus);
    m_clients.screens.attach(bus);
    // Unlike the clients, which take the connection into an existing object, the wake watch is
    // made anew on it and runs the same kind of handler through woke.
    m_wakeWatch = platform::watchWake(bus, m_clients.woke);
    m_log.write(QStringLiteral("system bus: answered after launch; its services are attached"));
}

} // namespace vumo::app
