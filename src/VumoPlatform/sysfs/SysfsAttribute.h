#pragma once

#include <QString>

#include <optional>

namespace vumo::platform {

// One sysfs attribute file, trimmed; absent when it cannot be read.
std::optional<QString> readSysfsText(const QString& path);
// An attribute holding a whole number; absent when unreadable or not a number.
std::optional<qint64> readSysfsInteger(const QString& path);

} // namespace vumo::platform
