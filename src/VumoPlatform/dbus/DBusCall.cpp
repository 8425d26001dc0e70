/*
 * Wraps QtDBus calls that must not block: replies come through a watcher's signal, and
 * dbusGetAll() builds on dbusAsyncCall() to unpack the property map.
 */
#include "VumoPlatform/dbus/DBusCall.h"

#include "VumoPlatform/dbus/DBusTypes.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>

namespace vumo::platform {

void dbusAsyncCall(const QDBusConnection& bus, const QDBusMessage& call, QObject* context,
                   std::function<void(const QDBusMessage& reply)> done, int timeoutMs) {
    // As a child of context, the watcher dies with it, and a reply still due is dropped.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, timeoutMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [done = std::move(done)](QDBusPendingCallWatcher* w) {
                         // The watcher is emitting this signal, so it may only be deleted later.
                         w->deleteLater();
                         done(w->reply());
                     });
}

void dbusSendAndForget(const QDBusConnection& bus, const QDBusMessage& call) {
    auto message = call;
    // Without auto-start, the bus does not launch a service that is not running just for this
    // message.
    message.setAutoStartService(false);
    bus.send(message);
}

void dbusGetAll(const QDBusConnection& bus, const QString& service, const QString& path,
                const QString& interface, QObject* context,
                std::function<void(bool ok, const QVariantMap& properties)> done, int timeoutMs) {
    auto call = QDBusMessage::createMethodCall(service, path,
                                               QStringLiteral("org.freedesktop.DBus.Properties"), "GetAll");
    call << interface;
    dbusAsyncCall(
        bus, call, context,
        [done = std::move(done)](const QDBusMessage& reply) {
            if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
                done(false, {});
                return;
            }
            // A reply holding another type still gives ok = true, but with an empty map.
            done(true, dbusCast<QVariantMap>(reply.arguments().first()));
        },
        timeoutMs);
}

} // namespace vumo::platform
