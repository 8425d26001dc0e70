/*
 * Reuses the id in a small JSON file while the machine hash and host name stored beside it still
 * match, and otherwise draws a random UUID and saves it with both. A file that is absent,
 * unparsable or without an id takes the same path as a mismatch.
 */
#include "VumoPlatform/device/KeptMachineIdentity.h"

#include "VumoPlatform/device/MachineIdentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QUuid>

namespace vumo::platform {

namespace {

const QLatin1String idKey("id");
const QLatin1String machineKey("machine");
const QLatin1String hostKey("host");

} // namespace

QString keptMachineIdentity(const QString& path, const QByteArray& machineId, const QString& hostName) {
    const QString machine = machineIdentity(machineId);
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QJsonObject kept = QJsonDocument::fromJson(file.read(4096)).object();
        const QString id = kept.value(idKey).toString();
        if (!id.isEmpty() && kept.value(machineKey).toString() == machine &&
            kept.value(hostKey).toString() == hostName) {
            return id;
        }
    }
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The new content replaces the file only in commit(), so a failed write leaves the earlier
    // file in place.
    QSaveFile save(path);
    if (save.open(QIODevice::WriteOnly)) {
        save.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        save.write(QJsonDocument(QJsonObject{{idKey, id}, {machineKey, machine}, {hostKey, hostName}})
                       .toJson(QJsonDocument::Compact));
        // The random id is returned only once it is stored; otherwise the next launch could not
        // repeat it.
        if (save.commit()) {
            return id;
        }
    }
    // A new identity on every launch would leave a device behind each time.
    return machineIdentity(machineId + '\n' + hostName.toUtf8());
}

} // namespace vumo::platform
