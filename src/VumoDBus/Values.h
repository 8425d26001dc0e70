#pragma once

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace vumo::dbus {

// org.freedesktop.DBus.ObjectManager: a{sa{sv}} per object and a{oa{sa{sv}}} for the whole tree.
using InterfaceMap = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, InterfaceMap>;

// Registers the types above with QtDBus; safe to call any number of times from any thread.
void registerTypes();

// A property value as QtDBus hands it over, with nested containers (a{sv}, arrays) left as
// QDBusArgument; unwraps a QDBusVariant first.
QVariant value(const QVariant& value);

// A container QtDBus left as QDBusArgument, read as T; none when the peer sent another D-Bus type:
// demarshalling a mismatched signature reads past what is there (and crashes inside libdbus for
// maps).
template <typename T>
std::optional<T> demarshal(const QDBusArgument& argument) {
    const char* expected = QDBusMetaType::typeToSignature(QMetaType::fromType<T>());
    if (expected == nullptr || argument.currentSignature() != QLatin1String(expected)) {
        return std::nullopt;
    }
    return qdbus_cast<T>(argument);
}

// `value` read as T, a container of another D-Bus type giving T{}.
template <typename T>
T cast(const QVariant& value) {
    if (value.metaType() != QMetaType::fromType<QDBusArgument>()) {
        return value.value<T>();
    }
    return demarshal<T>(value.value<QDBusArgument>()).value_or(T{});
}

// Argument `index` of a signal or reply when it is exactly a T (or a container of T's signature);
// none for a missing argument or any other type.
template <typename T>
std::optional<T> argument(const QDBusMessage& message, int index) {
    const QVariant value = message.arguments().value(index);
    if (value.metaType() == QMetaType::fromType<T>()) {
        return value.value<T>();
    }
    if (value.metaType() == QMetaType::fromType<QDBusArgument>()) {
        return demarshal<T>(value.value<QDBusArgument>());
    }
    return std::nullopt;
}

// A value with every D-Bus wrapping taken off, for peers whose values are read by name: variants
// unwrapped, object paths as text, a{sv} as a QVariantMap of plain values, "as" as a QStringList.
// Any other container reads as an invalid QVariant.
QVariant plain(const QVariant& value);

} // namespace vumo::dbus

Q_DECLARE_METATYPE(vumo::dbus::InterfaceMap)
Q_DECLARE_METATYPE(vumo::dbus::ManagedObjects)
