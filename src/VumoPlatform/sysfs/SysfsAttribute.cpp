/*
 * Reads small sysfs files as trimmed text, with the integer reader built on the text one.
 */
#include "VumoPlatform/sysfs/SysfsAttribute.h"

#include <QFile>

namespace vumo::platform {

std::optional<QString> readSysfsText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    // Attributes are a page at most.
    return QString::fromUtf8(file.read(4096)).trimmed();
}

std::optional<qint64> readSysfsInteger(const QString& path) {
    const auto text = readSysfsText(path);
    if (!text) {
        return std::nullopt;
    }
    bool ok = false;
    // Parsed as decimal, and the whole text must be a number: "42" gives 42, while "42 kB" or
    // empty text gives none.
    const qint64 value = text->toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

} // namespace vumo::platform
