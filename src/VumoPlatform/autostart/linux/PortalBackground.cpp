/*
 * Turns a request to open at login into a call on the desktop portal and brings the answer back to
 * the caller's callback. Each request waits in `m_pending` under its object path. Two things can
 * end it: an error reply to the call itself, or the Response signal on that path. Both go through
 * `finish`, which lets only the first one reach the callback.
 */
#include "VumoPlatform/autostart/linux/PortalBackground.h"

#include "VumoDBus/Calls.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QVariantMap>

#include <utility>

namespace vumo::platform {

namespace {

constexpr int replyTimeoutMs = 5000;

QString refused() {
    return QStringLiteral("The desktop didn't allow starting at login.");
}

} // namespace

PortalBackground::PortalBackground(QDBusConnection bus, QStringList commandLine, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)), m_commandLine(std::move(commandLine)) {}

void PortalBackground::setRegistered(bool on, std::function<void(Outcome)> done) {
    // The request's object path is known before the call, so its answer cannot be missed.
    const QString token = QStringLiteral("vumo%1").arg(++m_requests);
    // A bus name such as ":1.42" becomes "1_42", so the first request's handle ends in
    // "/request/1_42/vumo1". It has to match the path the portal builds from the sender and the
    // token.
    QString sender = m_bus.baseService().mid(1);
    sender.replace(u'.', u'_');
    const QString handle = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    m_pending.insert(handle, {on, std::move(done)});
    m_bus.connect(QStringLiteral("org.freedesktop.portal.Desktop"), handle,
                  QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"), this,
                  SLOT(response(QDBusMessage)));

    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Background"), QStringLiteral("RequestBackground"));
    const QVariantMap options{
        {QStringLiteral("handle_token"), token},
        {QStringLiteral("reason"), QStringLiteral("Open the notch when you log in.")},
        {QStringLiteral("autostart"), on},
        {QStringLiteral("commandline"), m_commandLine},
    };
    call << QString() << options;
    // A successful reply only means the request was taken, so the entry stays pending until the
    // Response signal.
    dbus::asyncCall(
        m_bus, call, this,
        [this, handle](const QDBusMessage& reply) {
            if (reply.type() == QDBusMessage::ErrorMessage) {
                finish(handle,
                       {false, QStringLiteral("The desktop portal didn't answer: ") + reply.errorMessage()});
            }
        },
        replyTimeoutMs);
}

void PortalBackground::response(const QDBusMessage& message) {
    const auto found = m_pending.constFind(message.path());
    if (found == m_pending.constEnd()) {
        return;
    }
    // Copied out because `finish` erases the entry that `found` points to.
    const bool asked = found->asked;
    const QList<QVariant> arguments = message.arguments();
    const uint code = arguments.value(0).toUInt();
    QVariantMap results;
    if (arguments.size() > 1) {
        results = qdbus_cast<QVariantMap>(arguments.at(1));
    }
    if (code != 0) {
        finish(message.path(), {false, asked ? refused() : QString()});
        return;
    }
    // Results without "autostart" count as granted as asked.
    const bool autostart = results.value(QStringLiteral("autostart"), asked).toBool();
    finish(message.path(), {autostart, autostart == asked ? QString() : refused()});
}

void PortalBackground::finish(const QString& handle, Outcome outcome) {
    const auto found = m_pending.find(handle);
    if (found == m_pending.end()) {
        return;
    }
    // The callback is moved out and its entry erased before it runs, so it may call
    // `setRegistered` again, which inserts into the same hash.
    auto done = std::move(found->done);
    m_pending.erase(found);
    m_bus.disconnect(QStringLiteral("org.freedesktop.portal.Desktop"), handle,
                     QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"), this,
                     SLOT(response(QDBusMessage)));
    if (done) {
        done(std::move(outcome));
    }
}

} // namespace vumo::platform
