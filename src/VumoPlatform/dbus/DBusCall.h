#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

#include <functional>

namespace vumo::platform {

// Peers on the bus answer in milliseconds when they are there; waiting longer only keeps the user
// waiting for one that is gone or stuck.
inline constexpr int dbusShortTimeoutMs = 500;

// Sends `call` without blocking and hands the reply (or the error message, including a timeout) to
// `done` on the thread of `context`; nothing is called once `context` is gone.
void dbusAsyncCall(const QDBusConnection& bus, const QDBusMessage& call, QObject* context,
                   std::function<void(const QDBusMessage& reply)> done, int timeoutMs = dbusShortTimeoutMs);

// Sends `call` and drops the reply: for requests whose outcome the caller never waits for.
void dbusSendAndForget(const QDBusConnection& bus, const QDBusMessage& call);

// org.freedesktop.DBus.Properties.GetAll on `path`, answered as the property map (empty with
// ok = false on an error).
void dbusGetAll(const QDBusConnection& bus, const QString& service, const QString& path,
                const QString& interface, QObject* context,
                std::function<void(bool ok, const QVariantMap& properties)> done,
                int timeoutMs = dbusShortTimeoutMs);

} // namespace vumo::platform
