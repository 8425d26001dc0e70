#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QVariant>

#include <functional>

namespace vumo::dbus {

// Peers on the bus answer in milliseconds when they are there; waiting longer only keeps the user
// waiting for one that is gone or stuck.
inline constexpr int shortTimeoutMs = 500;

// Sends `call` without blocking and hands the reply (or the error message, including a timeout) to
// `done` on the thread of `context`; nothing is called once `context` is gone. `done` is always called
// later, never from within the call; a bus that is not connected answers with an error at once.
void asyncCall(const QDBusConnection& bus, const QDBusMessage& call, QObject* context,
               std::function<void(const QDBusMessage& reply)> done, int timeoutMs = shortTimeoutMs);

// Sends `call` and drops the reply: for requests whose outcome the caller never waits for.
void sendAndForget(const QDBusConnection& bus, const QDBusMessage& call);

// org.freedesktop.DBus.Properties.GetAll on `path`, answered as the property map (empty with
// ok = false on an error).
void getAll(const QDBusConnection& bus, const QString& service, const QString& path, const QString& interface,
            QObject* context, std::function<void(bool ok, const QVariantMap& properties)> done,
            int timeoutMs = shortTimeoutMs);

// org.freedesktop.DBus.Properties.Get of one property, answered with its value unwrapped from
// its variant (invalid with ok = false on an error).
void get(const QDBusConnection& bus, const QString& service, const QString& path, const QString& interface,
         const QString& name, QObject* context, std::function<void(bool ok, const QVariant& value)> done,
         int timeoutMs = shortTimeoutMs);

// org.freedesktop.DBus.Properties.Set; `done` learns whether the peer accepted it.
void set(const QDBusConnection& bus, const QString& service, const QString& path, const QString& interface,
         const QString& name, const QVariant& value, QObject* context, std::function<void(bool ok)> done,
         int timeoutMs = shortTimeoutMs);

} // namespace vumo::dbus
