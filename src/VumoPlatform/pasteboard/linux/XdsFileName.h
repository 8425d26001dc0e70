#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Where a file promised by a drag source may be written: the source proposes the name, so it is
// outside input and must not reach beyond the chosen folder.
namespace vumo::platform::XdsFileName {

// The proposed name when it is a plain file name: not empty, no "/", not "." or "..", no NUL, at
// most 255 bytes (the usual file-system limit). None otherwise.
std::optional<QString> plainName(const QByteArray& proposed);

// `folder`/`name`, or "stem-1.ext", "stem-2.ext", ... when that is taken, so nothing is overwritten.
QString freePath(const QString& folder, const QString& name);

} // namespace vumo::platform::XdsFileName
