#include "support/LoadedModules.h"

#include <QFile>
#include <QFileInfo>

namespace vumo::test {

QStringList loadedCodecModules() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) {
        return {QStringLiteral("(/proc/self/maps unreadable)")};
    }
    QStringList modules;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QString file = QFileInfo(QString::fromUtf8(line.mid(line.lastIndexOf(' ') + 1))).fileName();
        if (file.startsWith(QLatin1String("libvumo")) && !modules.contains(file)) {
            modules << file;
        }
    }
    return modules;
}

} // namespace vumo::test
