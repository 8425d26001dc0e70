#include "VumoPlatform/files/AtomicFile.h"

#include "VumoPlatform/support/Logging.h"

#include <QSaveFile>

#include <atomic>
#include <cstring>

namespace vumo::platform {

namespace {

std::atomic<int> injectedError{0};

// A write the system cuts short is carried on, so that a full disk fails with its own reason.
bool writeAll(QSaveFile& file, const QByteArray& bytes) {
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0) {
            return false;
        }
        done += written;
    }
    return true;
}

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
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !writeAll(file, bytes) ||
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
