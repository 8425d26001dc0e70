/*
 * Subscribes to logind's PrepareForSleep on the given system bus and filters it down to the
 * wake-up half. The callback lives inside the returned connection, so the caller must keep that
 * for as long as it wants to hear of wake-ups.
 */
#include "VumoPlatform/idle/linux/LogindWakeWatch.h"

#include "VumoDBus/SignalConnection.h"

#include <QDBusMessage>
#include <QStringList>
#include <QVariantList>

namespace vumo::platform {

std::unique_ptr<dbus::SignalConnection> watchWake(QDBusConnection systemBus, std::function<void()> woke) {
    return std::make_unique<dbus::SignalConnection>(
        std::move(systemBus), QStringLiteral("org.freedesktop.login1"),
        QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
        QStringLiteral("PrepareForSleep"), QStringList(),
        [woke = std::move(woke)](const QDBusMessage& message) {
            // front() needs a non-empty list, so that is tested first; an empty `woke` is skipped.
            const QVariantList arguments = message.arguments();
            // True is the machine about to sleep; only the return matters here.
            if (!arguments.isEmpty() && arguments.front().typeId() == QMetaType::Bool &&
                !arguments.front().toBool() && woke) {
                woke();
            }
        });
}

} // namespace vumo::platform
