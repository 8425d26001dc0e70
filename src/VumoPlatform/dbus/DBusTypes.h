#pragma once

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

} // namespace vumo::platform

Q_DECLARE_METATYPE(vumo::platform::DBusInterfaceMap)
Q_DECLARE_METATYPE(vumo::platform::DBusManagedObjects)
