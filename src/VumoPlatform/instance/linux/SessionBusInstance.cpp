#include "VumoPlatform/instance/linux/SessionBusInstance.h"

#include "VumoPlatform/support/Logging.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QEventLoop>

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace vumo::platform {

namespace {

// The running instance answers from its event loop, which starts only once its own launch is done:
// a few seconds when a manual start follows the desktop's autostart closely.
constexpr int showTimeoutMs = 10000;

// Waits until the process ends, at most `timeoutMs`.
void awaitExit(pid_t pid, int timeoutMs) {
    if (pid <= 0) {
        return;
    }
    // A pidfd becomes readable when the process ends, a zombie included.
    if (const int descriptor = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); descriptor >= 0) {
        pollfd ended{descriptor, POLLIN, 0};
        while (::poll(&ended, 1, timeoutMs) < 0 && errno == EINTR) {
        }
        ::close(descriptor);
        return;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (::kill(pid, 0) == 0 && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace

SessionBusInstance::SessionBusInstance(const QDBusConnection& bus, std::function<void()> onShow)
    : m_bus(bus), m_onShow(std::move(onShow)) {}

SessionBusInstance::~SessionBusInstance() {
    if (m_hasName) {
        m_bus.interface()->unregisterService(serviceName);
    }
    if (m_hasObject) {
        m_bus.unregisterObject(objectPath);
    }
}

ApplicationInstance::Claim SessionBusInstance::claim() {
    if (!m_bus.isConnected()) {
        qCWarning(platformLog, "no session bus, so a second launch cannot find this one: %s",
                  qPrintable(m_bus.lastError().message()));
        return Claim::unavailable;
    }
    // The object goes up before the name: a launch that finds the name taken calls it at once.
    m_hasObject = m_bus.registerVirtualObject(objectPath, this);
    const auto reply =
        m_bus.interface()->registerService(serviceName, QDBusConnectionInterface::DontQueueService,
                                           QDBusConnectionInterface::DontAllowReplacement);
    m_hasName = reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
    if (m_hasName) {
        return Claim::claimed;
    }
    if (m_hasObject) {
        m_bus.unregisterObject(objectPath);
        m_hasObject = false;
    }
    if (!reply.isValid()) {
        qCWarning(platformLog, "the bus name %s could not be asked for: %s", qPrintable(serviceName),
                  qPrintable(reply.error().message()));
        return Claim::unavailable;
    }
    return Claim::heldElsewhere;
}

ApplicationInstance::Answer SessionBusInstance::showRunningInstance() {
    // Asked before the call: the holder's process is waited for once it has let go of the name.
    const QDBusReply<uint> holder = m_bus.interface()->servicePid(serviceName);
    QDBusPendingCallWatcher call(m_bus.asyncCall(
        QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, QStringLiteral("Show")),
        showTimeoutMs));
    QDBusServiceWatcher watcher(serviceName, m_bus, QDBusServiceWatcher::WatchForUnregistration);
    // This process has nothing else to do until the answer comes, or the holder goes.
    QEventLoop wait;
    QObject::connect(&call, &QDBusPendingCallWatcher::finished, &wait, &QEventLoop::quit);
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceUnregistered, &wait, &QEventLoop::quit);
    if (isHeld()) {
        wait.exec();
    }
    if (call.isFinished() && !call.isError()) {
        return {Answer::Kind::shown, {}};
    }
    // A holder that quits gives up the name first; its unanswered call fails once it is gone.
    if (!isHeld()) {
        if (holder.isValid()) {
            awaitExit(static_cast<pid_t>(holder.value()), leaveTimeoutMs);
        }
        return {Answer::Kind::left, {}};
    }
    call.waitForFinished();
    return {Answer::Kind::silent, call.error().message()};
}

bool SessionBusInstance::isHeld() const {
    const QDBusReply<bool> held = m_bus.interface()->isServiceRegistered(serviceName);
    return !held.isValid() || held.value();
}

bool SessionBusInstance::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    if (message.type() != QDBusMessage::MethodCallMessage || message.path() != objectPath) {
        return false;
    }
    // Introspection and the peer methods are answered by the bus library.
    if (message.interface().isEmpty() ? message.member() != QLatin1String("Show")
                                      : message.interface() != interfaceName) {
        return false;
    }
    if (message.member() != QLatin1String("Show")) {
        connection.send(message.createErrorReply(
            QDBusError::UnknownMethod,
            QStringLiteral("%1 has no method %2").arg(interfaceName, message.member())));
    } else if (!message.signature().isEmpty()) {
        connection.send(message.createErrorReply(
            QDBusError::InvalidArgs,
            QStringLiteral("Show takes no arguments, not (%1)").arg(message.signature())));
    } else {
        m_onShow();
        connection.send(message.createReply());
    }
    return true;
}

QString SessionBusInstance::introspect(const QString&) const {
    return QStringLiteral(R"(  <interface name="%1">
    <method name="Show"/>
  </interface>
)")
        .arg(interfaceName);
}

} // namespace vumo::platform
