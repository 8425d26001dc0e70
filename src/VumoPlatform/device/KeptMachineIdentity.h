#pragma once

#include <QByteArray>
#include <QString>

namespace vumo::platform {

// This machine's identity in the records it syncs: made at random at its first launch and kept in
// the file at `path`, together with what it was made on (the machine id, as machineIdentity() hides
// it, and the host name). A file that no longer fits the machine (a disk image copied to another
// computer, a cloned virtual machine given a new name, a new machine id) makes a new identity, so two
// computers that differ in either are two devices, while one computer keeps its identity across
// restarts. When the file cannot be written, the identity is made from the machine id and the host
// name together, which stays the same from one launch to the next.
QString keptMachineIdentity(const QString& path, const QByteArray& machineId, const QString& hostName);

} // namespace vumo::platform
