#include "VumoPlatform/files/AtomicFile.h"

#include "VumoPlatform/support/Logging.h"

#include <QSaveFile>

namespace vumo::platform {

bool writeFileAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        qCWarning(platformLog) << "Cannot write" << path << file.errorString();
        return false;
    }
    return true;
}

} // namespace vumo::platform
