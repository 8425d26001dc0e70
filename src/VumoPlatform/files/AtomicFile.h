#pragma once

#include <QByteArray>
#include <QString>

namespace vumo::platform {

// Writes `bytes` to a temporary file beside `path` and renames it over `path`, so that a reader sees
// the old file or the new one, never half of one. False, with a warning, when any step fails; the old
// file then stays as it was, and `reason`, when given, gets the system's word for the failure.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* reason = nullptr);

// Tests only: every following write fails as the file system would with `error` (EROFS, ENOSPC…)
// until called with 0.
void failAtomicWritesForTesting(int error);

} // namespace vumo::platform
