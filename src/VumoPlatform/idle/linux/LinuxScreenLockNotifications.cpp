/*
 * Turns the desktop's lock state into one stream of lock and unlock events in m_events. Once the
 * logind session has been resolved, chooseSource() follows its LockedHint if the session is known,
 * and otherwise the screen saver's ActiveChanged signal. attach() runs the choice again on a new
 * system bus, and a session found then replaces the screen saver. Replies arrive later than the
 * calls, so each step checks what has changed in the meantime.
 */
#include "VumoPlatform/idle/linux/LinuxScreenLockNotifications.h"

#include "VumoDBus/Calls.h"
#include "VumoDBus/SignalConnection.h"
#include "VumoDBus/Values.h"
#include "VumoPlatform/dbus/LogindSession.h"
#include "VumoPlatform/dbus/PropertyWatch.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QPointer>

#include <utility>

namespace vumo::platform {

namespace {

const QString gnomeScreenSaver = QStringLiteral("org.gnome.ScreenSaver");
const QString freedesktopScreenSaver = QStringLiteral("org.freedesktop.ScreenSaver");

} // namespace

LinuxScreenLockNotifications::LinuxScreenLockNotifications(QDBusConnection systemBus, LogindSession& session,
                                                           Scheduler& scheduler, QObject* parent)
    : QObject(parent), m_bus(std::move(systemBus)), m_session(session), m_scheduler(scheduler) {
    chooseSource();
}

LinuxScreenLockNotifications::~LinuxScreenLockNotifications() = default;

void LinuxScreenLockNotifications::attach(QDBusConnection systemBus) {
    m_bus = std::move(systemBus);
    // Drops the watch on the old bus. followScreenSaver() also takes a remaining watch as a sign
    // that a session is followed, and would give up.
    m_sessionWatch.reset();
    chooseSource();
}

void LinuxScreenLockNotifications::chooseSource() {
    // The answer may come after this object is gone; the guard is then null and nothing is
    // touched.
    m_session.resolve([guard = QPointer<LinuxScreenLockNotifications>(this)] {
        if (!guard) {
            return;
        }
        if (guard->m_session.isKnown()) {
            guard->followSession(guard->m_session.path());
        } else {
            guard->followScreenSaver();
        }
    });
}

void LinuxScreenLockNotifications::followSession(const QString& path) {
    // One source at a time, so that one lock gives one notification.
    m_screenSaverActive.reset();
    // Forgets the old state, so the new watch's first value is a starting point and not a change.
    m_lockedHint.reset();
    m_listening = false;
    m_sessionWatch =
        std::make_unique<PropertyWatch>(m_bus, QStringLiteral("org.freedesktop.login1"), path,
                                        QStringLiteral("org.freedesktop.login1.Session"), m_scheduler);
    m_sessionWatch->start([this](const QVariantMap& properties) {
        const QVariant hint = dbus::value(properties.value(QStringLiteral("LockedHint")));
        // Without a boolean hint nothing is known, so m_listening stays false until one is read.
        if (hint.typeId() != QMetaType::Bool) {
            return;
        }
        const bool locked = hint.toBool();
        // The first read only tells where we start from.
        const bool changed = m_lockedHint.has_value() && *m_lockedHint != locked;
        m_lockedHint = locked;
        m_listening = true;
        if (changed) {
            m_events.send(locked);
        }
    });
}

void LinuxScreenLockNotifications::followScreenSaver() {
    // The screen saver does not depend on the system bus, so after an attach() that finds no
    // session the existing connection is kept.
    if (m_screenSaverActive) {
        return;
    }
    auto call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    call << gnomeScreenSaver;
    dbus::asyncCall(QDBusConnection::sessionBus(), call, this, [this](const QDBusMessage& reply) {
        // A session found meanwhile on a bus that answered late is followed instead.
        if (m_sessionWatch) {
            return;
        }
        // GNOME may serve both names; following only one keeps a lock from arriving twice.
        const bool gnome = reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
        const QString service = gnome ? gnomeScreenSaver : freedesktopScreenSaver;
        // Derives the object path from the name: org.gnome.ScreenSaver gives
        // /org/gnome/ScreenSaver. replace() edits in place, hence the copy of the const service.
        const QString path = QLatin1Char('/') + QString(service).replace(QLatin1Char('.'), QLatin1Char('/'));
        m_screenSaverActive = std::make_unique<dbus::SignalConnection>(
            QDBusConnection::sessionBus(), service, path, service, QStringLiteral("ActiveChanged"),
            QStringList{}, [this](const QDBusMessage& message) {
                const QVariant active = message.arguments().value(0);
                if (active.typeId() == QMetaType::Bool) {
                    m_events.send(active.toBool());
                }
            });
        m_listening = m_screenSaverActive->isConnected();
    });
}

kit::Subscription LinuxScreenLockNotifications::observe(Observer observer) {
    return m_events.connect(std::move(observer));
}

} // namespace vumo::platform
