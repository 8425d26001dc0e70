#pragma once

#include <QByteArray>
#include <QString>

namespace vumo::platform {

// This machine's identity in the records it syncs, made from its machine id (what /etc/machine-id
// holds) by a keyed hash of our own application id, so that the id itself, which other software
// relies on staying private, never leaves the machine. Empty when there is no machine id.
QString machineIdentity(const QByteArray& machineId);

} // namespace vumo::platform
