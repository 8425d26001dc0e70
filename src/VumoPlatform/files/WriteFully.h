#pragma once

#include <QByteArray>
#include <QFileDevice>

namespace vumo::platform {

// Writes all of `bytes` to `file`, which is open Unbuffered. A write the system cut short (the disk
// filled up) is tried again, so that the write that fails outright leaves the system's reason in
// `file.errorString()`: Qt reports a short write as a success with a smaller count, and one from its
// buffer as "Unknown error".
inline bool writeFully(QFileDevice& file, const QByteArray& bytes) {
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

} // namespace vumo::platform
