/*
 * Finds the object path of this process's logind session over the system bus and uses it to set
 * device brightness. resolve() asks by session id and falls back to the process id; found() stores
 * the answer and runs the waiting callbacks. m_mutex guards the bus and the path, while
 * m_resolving and m_waiting have no lock and belong to the object's own thread.
 */
#include "VumoPlatform/dbus/LogindSession.h"

#include "VumoDBus/Calls.h"
#include "VumoPlatform/runtime/MainThread.h"

#include <QCoreApplication>
#include <QDBusObjectPath>

#include <utility>

namespace vumo::platform {

namespace {
const QString login1 = QStringLiteral("org.freedesktop.login1");
const QString managerPath = QStringLiteral("/org/freedesktop/login1");
const QString managerInterface = QStringLiteral("org.freedesktop.login1.Manager");

QString objectPathOf(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return {};
    }
    return reply.arguments().first().value<QDBusObjectPath>().path();
}
} // namespace

LogindSession::LogindSession(QDBusConnection systemBus, QObject* parent)
    : QObject(parent), m_bus(std::move(systemBus)) {
    resolve();
}

void LogindSession::resolve(std::function<void()> done) {
    if (isKnown()) {
        if (done) {
            done();
        }
        return;
    }
    if (done) {
        m_waiting.push_back(std::move(done));
    }
    // Requests made during a lookup share its result instead of starting another.
    if (m_resolving) {
        return;
    }
    m_resolving = true;
    const QString id = qEnvironmentVariable("XDG_SESSION_ID");
    if (id.isEmpty()) {
        lookUpByPid();
        return;
    }
    auto call =
        QDBusMessage::createMethodCall(login1, managerPath, managerInterface, QStringLiteral("GetSession"));
    call << id;
    dbus::asyncCall(bus(), call, this, [this](const QDBusMessage& reply) {
        const QString path = objectPathOf(reply);
        if (path.isEmpty()) {
            lookUpByPid();
        } else {
            found(path);
        }
    });
}

void LogindSession::lookUpByPid() {
    auto call = QDBusMessage::createMethodCall(login1, managerPath, managerInterface,
                                               QStringLiteral("GetSessionByPID"));
    call << static_cast<quint32>(QCoreApplication::applicationPid());
    dbus::asyncCall(bus(), call, this, [this](const QDBusMessage& reply) { found(objectPathOf(reply)); });
}

// An empty path means that no session was found; the callbacks run all the same and must check
// isKnown(), and the next resolve() tries again.
void LogindSession::found(const QString& path) {
    m_resolving = false;
    {
        std::lock_guard lock(m_mutex);
        m_path = path;
    }
    // The list is emptied first, as a callback may call resolve() and add to it. The lock is
    // released by now, because callbacks may also call path().
    for (const auto& done : std::exchange(m_waiting, {})) {
        done();
    }
}

void LogindSession::attach(QDBusConnection systemBus) {
    {
        std::lock_guard lock(m_mutex);
        m_bus = std::move(systemBus);
    }
    // A lookup under way on the old bus fails on its own; the next request looks up again.
    if (!m_resolving) {
        resolve();
    }
}

QDBusConnection LogindSession::bus() const {
    std::lock_guard lock(m_mutex);
    return m_bus;
}

bool LogindSession::isKnown() const {
    std::lock_guard lock(m_mutex);
    return !m_path.isEmpty();
}

QString LogindSession::path() const {
    std::lock_guard lock(m_mutex);
    return m_path;
}

// True means the request was sent, not that logind accepted it. Without a path the value is
// dropped, and a lookup is posted, not run here, since resolve() touches unlocked state.
bool LogindSession::setBrightness(const QString& subsystem, const QString& name, quint32 value) {
    const QString session = path();
    if (session.isEmpty()) {
        postTo(this, [this] { resolve(); });
        return false;
    }
    auto call = QDBusMessage::createMethodCall(
        login1, session, QStringLiteral("org.freedesktop.login1.Session"), QStringLiteral("SetBrightness"));
    call << subsystem << name << value;
    dbus::sendAndForget(bus(), call);
    return true;
}

} // namespace vumo::platform
