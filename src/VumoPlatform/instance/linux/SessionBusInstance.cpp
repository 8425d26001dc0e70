#include "VumoPlatform/instance/linux/SessionBusInstance.h"

#include "VumoPlatform/support/Logging.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace vumo::platform {

namespace {

// The running instance answers from its event loop, which starts only once its own launch is done:
// a few seconds when a manual start follows the desktop's autostart closely.
constexpr int showTimeoutMs = 10000;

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

QString SessionBusInstance::showRunningInstance() {
    // Blocking: this process has nothing else to do until the answer comes.
    const QDBusMessage reply = m_bus.call(
        QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, QStringLiteral("Show")),
        QDBus::Block, showTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage ? QString() : reply.errorMessage();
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
