/*
 * Registers the object-tree containers with QtDBus and strips D-Bus wrapping from values: value
 * takes off one variant layer, while plain recurses through variants and map entries.
 */
#include "VumoDBus/Values.h"

#include <QDBusVariant>
#include <QStringList>

#include <mutex>

namespace vumo::dbus {

void registerTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        qDBusRegisterMetaType<InterfaceMap>();
        qDBusRegisterMetaType<ManagedObjects>();
    });
}

QVariant value(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<QDBusVariant>()) {
        return value.value<QDBusVariant>().variant();
    }
    return value;
}

QVariant plain(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<QDBusVariant>()) {
        // Recurses because a variant may hold another variant, an object path or a container.
        return plain(value.value<QDBusVariant>().variant());
    }
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>()) {
        return value.value<QDBusObjectPath>().path();
    }
    if (value.metaType() != QMetaType::fromType<QDBusArgument>()) {
        return value;
    }
    const auto argument = value.value<QDBusArgument>();
    // demarshal compares signatures before reading anything, so after a mismatch the string-list
    // attempt below still starts at the beginning.
    if (auto map = demarshal<QVariantMap>(argument)) {
        for (auto it = map->begin(); it != map->end(); ++it) {
            it.value() = plain(it.value());
        }
        return *map;
    }
    if (auto list = demarshal<QStringList>(argument)) {
        return *list;
    }
    return {};
}

} // namespace vumo::dbus
