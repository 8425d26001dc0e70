/*
 * Finds or creates a folder that belongs to the current user and is closed to others.
 * privateTemporaryFolder() tries the runtime directory first, then the system's temp dir, and
 * takes the first path that ensurePrivateFolder() accepts.
 */
#include "VumoPlatform/files/TemporaryFolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vumo::platform {

bool ensurePrivateFolder(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    // An existing entry goes on to the checks below, which decide whether it will do.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    // Checked through a descriptor opened without following links, so a link planted in a shared
    // temp dir can never redirect what is written there.
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
    // Any group or other bit counts: 0755 & 077 is 055, so the mode is reset to 0700.
    if (ok && (st.st_mode & 077) != 0) {
        ok = ::fchmod(fd, 0700) == 0;
    }
    ::close(fd);
    return ok;
}

std::optional<QString> privateTemporaryFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime)) {
        const QString path = QDir(runtime).filePath(QStringLiteral("Vumo"));
        if (ensurePrivateFolder(path)) {
            return path;
        }
    }
    // The user id keeps users of a shared temp dir apart: id 1000 gets "vumo-1000".
    const QString path = QDir(QDir::tempPath()).filePath(QStringLiteral("vumo-%1").arg(::geteuid()));
    if (ensurePrivateFolder(path)) {
        return path;
    }
    return std::nullopt;
}

} // namespace vumo::platform
