#include "VumoPlatform/files/AtomicFile.h"

#include "VumoPlatform/files/WriteFully.h"
#include "VumoPlatform/support/Logging.h"

#include <QSaveFile>

#include <atomic>
#include <cstring>

namespace vumo::platform {

namespace {

std::atomic<int> injectedError{0};

} // namespace

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* reason) {
    if (const int error = injectedError.load()) {
        qCWarning(platformLog) << "Cannot write" << path << std::strerror(error);
        if (reason != nullptr) {
            *reason = QString::fromLocal8Bit(std::strerror(error));
        }
        return false;
    }
    QSaveFile file(path);
    // Unbuffered: a buffered write that fails only when commit() flushes it (a full disk) would
    // still be committed, replacing the file with a cut-off one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !writeFully(file, bytes) ||
        !file.commit()) {
        qCWarning(platformLog) << "Cannot write" << path << file.errorString();
        if (reason != nullptr) {
            *reason = file.errorString();
        }
        return false;
    }
    return true;
}

void failAtomicWritesForTesting(int error) {
    injectedError = error;
}

} // namespace vumo::platform
