/*
 * Makes the ObjectManager maps known to QtDBus once per process and unwraps property values.
 */
#include "VumoPlatform/dbus/DBusTypes.h"

#include <QDBusMetaType>
#include <QDBusVariant>

#include <mutex>

namespace vumo::platform {

void registerDBusTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        qDBusRegisterMetaType<DBusInterfaceMap>();
        qDBusRegisterMetaType<DBusManagedObjects>();
    });
}

QVariant dbusValue(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<QDBusVariant>()) {
        // Removes one layer only: a variant nested inside stays wrapped.
        return value.value<QDBusVariant>().variant();
    }
    return value;
}

} // namespace vumo::platform
