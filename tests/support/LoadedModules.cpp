/*
 * Finds the libvumo libraries mapped into this process by reading its own memory map, and ends a
 * child process with status 1 if there are any.
 */
#include "support/LoadedModules.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace vumo::test {

QStringList loadedCodecModules() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) {
        // An entry rather than an empty list, so an unreadable map makes the child fail instead of
        // looking like no modules.
        return {QStringLiteral("(/proc/self/maps unreadable)")};
    }
    QStringList modules;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        // The path follows the last space of a line. A library is mapped in several pieces with a
        // line each, hence the check for names already listed.
        const QString file = QFileInfo(QString::fromUtf8(line.mid(line.lastIndexOf(' ') + 1))).fileName();
        if (file.startsWith(QLatin1String("libvumo")) && !modules.contains(file)) {
            modules << file;
        }
    }
    return modules;
}

void endChildWithoutCodecModules(int status, QTemporaryDir& folder) {
    if (const QStringList loaded = loadedCodecModules(); !loaded.isEmpty()) {
        std::fprintf(stderr, "loaded: %s\n", qPrintable(loaded.join(' ')));
        status = 1;
    }
    std::fflush(stderr);
    folder.remove();
    std::_Exit(status);
}

} // namespace vumo::test
