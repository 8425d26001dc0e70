#include "VumoPlatform/device/MachineIdentity.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

namespace vumo::platform {

QString machineIdentity(const QByteArray& machineId) {
    const QByteArray key = machineId.trimmed();
    if (key.isEmpty()) {
        return {};
    }
    const QByteArray digest = QMessageAuthenticationCode::hash(QByteArrayLiteral("app.tolvane.notch"), key,
                                                               QCryptographicHash::Sha256);
    // 128 bits tell machines apart as well as the machine id does.
    return QString::fromLatin1(digest.left(16).toHex());
}

} // namespace vumo::platform
