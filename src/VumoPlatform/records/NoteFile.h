#pragma once

#include <QString>

#include <optional>

namespace vumo::platform {

// The note's text file: the whole text as UTF-8, with no byte-order mark, header or added line end.

// None when the file is missing, cannot be read or is not valid UTF-8.
std::optional<QString> readNoteFile(const QString& path);
// Replaces the file atomically; false when it was not replaced.
bool writeNoteFile(const QString& path, const QString& text);

} // namespace vumo::platform
