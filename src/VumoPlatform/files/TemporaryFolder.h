#pragma once

#include <QString>

#include <optional>

namespace vumo::platform {

// The application's private per-user temporary folder: $XDG_RUNTIME_DIR/Vumo, else a folder of the
// user's own under the system's temp dir. It is created with mode 0700 on first use; an existing one
// is accepted only when it is a real folder (not a link) owned by the user and closed to others.
// Returns none when no such folder can be had; callers then do without it.
std::optional<QString> privateTemporaryFolder();

// Creates or checks `path` as above (exposed for tests).
bool ensurePrivateFolder(const QString& path);

} // namespace vumo::platform
