/*
 * Picks the first candidate that is not blank and returns it without its outer whitespace: " Desk
 * PC " gives "Desk PC".
 */
#include "VumoPlatform/device/DeviceNameChoice.h"

namespace vumo::platform {

QString chooseDeviceName(const QString& prettyHostname, const QString& hostName) {
    for (const QString& candidate : {prettyHostname, hostName}) {
        const QString name = candidate.trimmed();
        if (!name.isEmpty()) {
            return name;
        }
    }
    return QStringLiteral("This computer");
}

} // namespace vumo::platform
