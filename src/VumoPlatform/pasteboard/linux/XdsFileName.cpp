#include "VumoPlatform/pasteboard/linux/XdsFileName.h"

#include "VumoPlatform/files/FileNames.h"

namespace vumo::platform::XdsFileName {

std::optional<QString> plainName(const QByteArray& proposed) {
    if (proposed.contains('\0') || proposed.size() > 255) {
        return std::nullopt;
    }
    const QString name = QString::fromUtf8(proposed);
    return isPlainFileName(name) ? std::optional(name) : std::nullopt;
}

QString freePath(const QString& folder, const QString& name) {
    // Only the last extension stays after the number; a leading dot starts no extension.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? freeNumberedPath(folder, name.left(dot), name.mid(dot))
                   : freeNumberedPath(folder, name, {});
}

} // namespace vumo::platform::XdsFileName
