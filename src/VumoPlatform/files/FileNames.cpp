#include "VumoPlatform/files/FileNames.h"

#include <QFileInfo>

namespace vumo::platform {

namespace {
constexpr qsizetype longestName = 255;
} // namespace

bool isPlainFileName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(u'\0')) &&
           name.toUtf8().size() <= longestName;
}

bool entryExists(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QString freeNumberedPath(const QString& folder, const QString& stem, const QString& suffix) {
    QString candidate = folder + QLatin1Char('/') + stem + suffix;
    for (int counter = 1; entryExists(candidate); ++counter) {
        candidate = folder + QLatin1Char('/') + stem + QLatin1Char('-') + QString::number(counter) + suffix;
    }
    return candidate;
}

} // namespace vumo::platform
