/*
 * Answers D-Bus calls for one object by passing them to a FocusFilterRequests. publish() registers
 * the object, after which the bus library hands incoming messages to handleMessage(). That sorts
 * them by interface: property calls go to handleProperties(), filter calls to handleFilterCall(),
 * and the rest back to the library. Replies are sent on the connection the message came in on, and
 * refusals go out as D-Bus errors through refuse().
 */
#include "VumoPlatform/focus/linux/FocusFilterBus.h"

#include "VumoDBus/Values.h"

#include <QDBusMessage>
#include <QDBusVariant>

namespace vumo::platform {

namespace {

const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

void refuse(const QDBusConnection& connection, const QDBusMessage& message, QDBusError::ErrorType type,
            const QString& text) {
    connection.send(message.createErrorReply(type, text));
}

} // namespace

FocusFilterBus::FocusFilterBus(FocusFilterRequests& requests, QObject* parent)
    : QDBusVirtualObject(parent), m_requests(requests) {}

FocusFilterBus::~FocusFilterBus() {
    // Unregisters only what this object registered: when the path was taken, it belongs to another
    // object and must stay.
    if (m_bus && m_hasObject) {
        m_bus->unregisterObject(objectPath);
    }
}

QString FocusFilterBus::publish(const QDBusConnection& bus) {
    if (!bus.isConnected()) {
        return QStringLiteral("no session bus: %1").arg(bus.lastError().message());
    }
    m_bus = bus;
    m_hasObject = m_bus->registerVirtualObject(objectPath, this);
    return m_hasObject ? QString() : QStringLiteral("the object path %1 is taken").arg(objectPath);
}

// True means the message has been answered here; false leaves the reply to the bus library. A
// message must not be both answered and passed on, or the caller would get two replies.
bool FocusFilterBus::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    if (message.type() != QDBusMessage::MethodCallMessage || message.path() != objectPath) {
        return false;
    }
    if (message.interface() == propertiesInterface) {
        handleProperties(message, connection);
        return true;
    }
    // Introspection and the peer methods are answered by the bus library.
    if (!message.interface().isEmpty() && message.interface() != interfaceName) {
        return false;
    }
    // D-Bus lets a caller leave the interface out. Such a call is taken only when its member is
    // one of the two filter methods; any other name may belong to an interface the library serves.
    if (message.interface().isEmpty() && message.member() != QLatin1String("Apply") &&
        message.member() != QLatin1String("DisplayRepresentation")) {
        return false;
    }
    handleFilterCall(message, connection);
    return true;
}

void FocusFilterBus::handleFilterCall(const QDBusMessage& message, const QDBusConnection& connection) {
    const QString member = message.member();
    const bool apply = member == QLatin1String("Apply");
    // Reached only when the caller named this interface, since handleMessage() has already sifted
    // calls without one.
    if (!apply && member != QLatin1String("DisplayRepresentation")) {
        refuse(connection, message, QDBusError::UnknownMethod,
               QStringLiteral("%1 has no method %2").arg(interfaceName, member));
        return;
    }
    // The signature is compared first, so a call with no argument, or with a second one such as
    // a{sv}s, is refused before anything is unpacked.
    const auto values = message.signature() == QLatin1String("a{sv}")
                            ? dbus::argument<QVariantMap>(message, 0)
                            : std::nullopt;
    if (!values) {
        refuse(connection, message, QDBusError::InvalidArgs,
               QStringLiteral("%1 takes one a{sv} argument, not (%2)").arg(member, message.signature()));
        return;
    }
    if (apply) {
        // Taken before the answer goes out: a caller that reads the settings next finds the choice.
        if (const std::optional<QString> problem = m_requests.apply(*values)) {
            refuse(connection, message, QDBusError::InvalidArgs, *problem);
        } else {
            connection.send(message.createReply());
        }
        return;
    }
    // Holds either the listing or the text of a refusal; the std::get below relies on the refusal
    // having returned already.
    const auto listing = m_requests.listing(*values);
    if (const QString* problem = std::get_if<QString>(&listing)) {
        refuse(connection, message, QDBusError::InvalidArgs, *problem);
        return;
    }
    const auto& listed = std::get<FocusFilterRequests::Listing>(listing);
    connection.send(message.createReply(QVariantList{listed.title, listed.subtitle}));
}

// Each branch matches both member and signature, so a Get with one argument falls through to the
// last branch, as does an unknown member.
void FocusFilterBus::handleProperties(const QDBusMessage& message, const QDBusConnection& connection) {
    const QString member = message.member();
    const QVariantList arguments = message.arguments();
    // value() gives an empty variant past the end, so reading both names before the signature is
    // known does no harm with a short argument list.
    const QString interface = arguments.value(0).toString();
    const QString name = arguments.value(1).toString();
    const bool ours = interface == interfaceName;
    if (member == QLatin1String("GetAll") && message.signature() == QLatin1String("s")) {
        if (!ours) {
            refuse(connection, message, QDBusError::UnknownInterface,
                   QStringLiteral("no properties on interface %1").arg(interface));
            return;
        }
        connection.send(message.createReply(QVariant::fromValue(properties())));
    } else if (member == QLatin1String("Get") && message.signature() == QLatin1String("ss")) {
        if (!ours || !properties().contains(name)) {
            refuse(connection, message, QDBusError::UnknownProperty,
                   QStringLiteral("no property %1 on interface %2").arg(name, interface));
            return;
        }
        // Get must reply with the type v. Without the QDBusVariant wrapper the text would go out
        // as a plain s, which callers of the standard interface do not expect.
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(properties().value(name)))));
    } else if (member == QLatin1String("Set") && message.signature() == QLatin1String("ssv")) {
        // Set fails either way; the error tells a read-only property from one that does not exist.
        const bool known = ours && properties().contains(name);
        refuse(connection, message, known ? QDBusError::PropertyReadOnly : QDBusError::UnknownProperty,
               QStringLiteral("property %1 on interface %2 cannot be set").arg(name, interface));
    } else {
        refuse(
            connection, message, QDBusError::InvalidArgs,
            QStringLiteral("%1.%2 does not take (%3)").arg(propertiesInterface, member, message.signature()));
    }
}

// Built anew on each call, so replies carry the texts the application gives at that moment. A
// property added here is served by Get and GetAll at once, but must also be listed in
// introspect().
QVariantMap FocusFilterBus::properties() const {
    return {{QStringLiteral("Title"), m_requests.filterTitle()},
            {QStringLiteral("Description"), m_requests.filterDescription()}};
}

// Describes just this interface, whatever the path. The text is not derived from the handlers, so
// a changed method or argument has to be changed here too.
QString FocusFilterBus::introspect(const QString&) const {
    return QStringLiteral(R"(  <interface name="%1">
    <method name="Apply">
      <arg name="values" type="a{sv}" direction="in"/>
    </method>
    <method name="DisplayRepresentation">
      <arg name="values" type="a{sv}" direction="in"/>
      <arg name="title" type="s" direction="out"/>
      <arg name="subtitle" type="s" direction="out"/>
    </method>
    <property name="Title" type="s" access="read"/>
    <property name="Description" type="s" access="read"/>
  </interface>
)")
        .arg(interfaceName);
}

} // namespace vumo::platform
