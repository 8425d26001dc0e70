#pragma once

#include <QDBusConnection>

#include <functional>
#include <memory>

namespace vumo::dbus {
class SignalConnection;
}

namespace vumo::platform {

// Calls `woke` each time logind reports the machine back from sleep (PrepareForSleep(false)), for
// as long as the returned connection lives.
std::unique_ptr<dbus::SignalConnection> watchWake(QDBusConnection systemBus, std::function<void()> woke);

} // namespace vumo::platform
