/*
 * Sends D-Bus messages without blocking. The property helpers build a call to the Properties
 * interface and hand it to asyncCall, wrapping the caller's function in a lambda that turns the
 * raw reply into an ok flag and, for reads, a value. Remote errors, timeouts and a missing
 * connection arrive as error messages through that same callback. sendAndForget goes straight to
 * the bus instead.
 */
#include "VumoDBus/Calls.h"

#include "VumoDBus/Values.h"

#include <QDBusError>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

namespace vumo::dbus {
namespace {

const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

bool isReply(const QDBusMessage& reply) {
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace

void asyncCall(const QDBusConnection& bus, const QDBusMessage& call, QObject* context,
               std::function<void(const QDBusMessage& reply)> done, int timeoutMs) {
    if (!bus.isConnected()) {
        // Qt hands back a pending call that never finishes for a bus it could not reach (no system
        // bus in a container or a bare session), so the error is given here, as a peer's would be.
        const QDBusError error =
            bus.lastError().isValid()
                ? bus.lastError()
                : QDBusError(QDBusError::Disconnected, QStringLiteral("Not connected to D-Bus"));
        // Queued so that done runs from the event loop of context and not inside this call; Qt
        // drops the queued function if context is destroyed first.
        QMetaObject::invokeMethod(
            context, [done = std::move(done), reply = call.createErrorReply(error)] { done(reply); },
            Qt::QueuedConnection);
        return;
    }
    // context is the watcher's parent, so destroying it takes the watcher along and done is not
    // called.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, timeoutMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [done = std::move(done)](QDBusPendingCallWatcher* w) {
                         // The watcher is still emitting finished here; deferred deletion keeps w
                         // valid for the read below.
                         w->deleteLater();
                         done(w->reply());
                     });
}

void sendAndForget(const QDBusConnection& bus, const QDBusMessage& call) {
    auto message = call;
    // Keeps the bus from launching a service that is not running just to receive this message.
    message.setAutoStartService(false);
    bus.send(message);
}

void getAll(const QDBusConnection& bus, const QString& service, const QString& path, const QString& interface,
            QObject* context, std::function<void(bool ok, const QVariantMap& properties)> done,
            int timeoutMs) {
    auto call = QDBusMessage::createMethodCall(service, path, propertiesInterface, QStringLiteral("GetAll"));
    call << interface;
    asyncCall(
        bus, call, context,
        [done = std::move(done)](const QDBusMessage& reply) {
            // constFirst needs a non-empty list, so a reply without arguments counts as a failure.
            if (!isReply(reply) || reply.arguments().isEmpty()) {
                done(false, {});
                return;
            }
            done(true, cast<QVariantMap>(reply.arguments().constFirst()));
        },
        timeoutMs);
}

void get(const QDBusConnection& bus, const QString& service, const QString& path, const QString& interface,
         const QString& name, QObject* context, std::function<void(bool ok, const QVariant& value)> done,
         int timeoutMs) {
    auto call = QDBusMessage::createMethodCall(service, path, propertiesInterface, QStringLiteral("Get"));
    call << interface << name;
    asyncCall(
        bus, call, context,
        [done = std::move(done)](const QDBusMessage& reply) {
            const bool ok = isReply(reply) && !reply.arguments().isEmpty();
            // Takes off the variant that Get wraps its answer in; a container inside may still be
            // a QDBusArgument.
            done(ok, ok ? value(reply.arguments().constFirst()) : QVariant());
        },
        timeoutMs);
}

void set(const QDBusConnection& bus, const QString& service, const QString& path, const QString& interface,
         const QString& name, const QVariant& value, QObject* context, std::function<void(bool ok)> done,
         int timeoutMs) {
    auto call = QDBusMessage::createMethodCall(service, path, propertiesInterface, QStringLiteral("Set"));
    // Set expects a variant as its third argument; a bare value would be sent under its own type
    // and change the call's signature.
    call << interface << name << QVariant::fromValue(QDBusVariant(value));
    asyncCall(
        bus, call, context, [done = std::move(done)](const QDBusMessage& reply) { done(isReply(reply)); },
        timeoutMs);
}

} // namespace vumo::dbus
