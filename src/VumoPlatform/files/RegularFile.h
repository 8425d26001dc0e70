#pragma once

#include "VumoPlatform/files/FileNames.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vumo::platform {

// Opens the regular file at `path`, a path from decodeFileName(), for reading by its bytes: QFile
// would name it by its text, and miss a name that is not UTF-8. False for anything else.
inline bool openRegularFile(QFile& file, const QString& path) {
    const QByteArray bytes = encodeFileName(path);
    // Checked before opening, so that a pipe is never waited on.
    struct stat status {};
    if (::stat(bytes.constData(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return false;
    }
    const int fd = ::open(bytes.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

} // namespace vumo::platform
