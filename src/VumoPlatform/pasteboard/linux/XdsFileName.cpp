#include "VumoPlatform/pasteboard/linux/XdsFileName.h"

#include <QFileInfo>

namespace vumo::platform::XdsFileName {

namespace {
constexpr qsizetype longestName = 255;
} // namespace

std::optional<QString> plainName(const QByteArray& proposed) {
    if (proposed.isEmpty() || proposed.size() > longestName || proposed.contains('/') ||
        proposed.contains('\0') || proposed == "." || proposed == "..") {
        return std::nullopt;
    }
    return QString::fromUtf8(proposed);
}

QString freePath(const QString& folder, const QString& name) {
    const auto taken = [](const QString& path) {
        const QFileInfo info(path);
        return info.exists() || info.isSymLink();
    };
    // Only the last extension stays after the number; a leading dot starts no extension.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    QString candidate = folder + QLatin1Char('/') + name;
    for (int counter = 1; taken(candidate); ++counter) {
        candidate =
            folder + QLatin1Char('/') + stem + QLatin1Char('-') + QString::number(counter) + extension;
    }
    return candidate;
}

} // namespace vumo::platform::XdsFileName
