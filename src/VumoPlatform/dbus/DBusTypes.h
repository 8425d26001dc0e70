#pragma once

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

namespace vumo::platform {

// org.freedesktop.DBus.ObjectManager: a{sa{sv}} per object and a{oa{sa{sv}}} for the whole tree.
using DBusInterfaceMap = QMap<QString, QVariantMap>;
using DBusManagedObjects = QMap<QDBusObjectPath, DBusInterfaceMap>;

// Registers the types above with QtDBus; safe to call any number of times from any thread.
void registerDBusTypes();

// A property value as QtDBus hands it over, with nested containers (a{sv}, arrays) left as
// QDBusArgument; unwraps a QDBusVariant first.
QVariant dbusValue(const QVariant& value);

// A container QtDBus left as QDBusArgument, read as T. A peer that sends another D-Bus type gives
// T{}: demarshalling a mismatched signature reads past what is there.
template <typename T>
T dbusCast(const QVariant& value) {
    if (value.metaType() != QMetaType::fromType<QDBusArgument>()) {
        return value.value<T>();
    }
    const auto argument = value.value<QDBusArgument>();
    const char* expected = QDBusMetaType::typeToSignature(QMetaType::fromType<T>());
    if (expected == nullptr || argument.currentSignature() != QLatin1String(expected)) {
        return T{};
    }
    return qdbus_cast<T>(argument);
}

} // namespace vumo::platform

Q_DECLARE_METATYPE(vumo::platform::DBusInterfaceMap)
Q_DECLARE_METATYPE(vumo::platform::DBusManagedObjects)
