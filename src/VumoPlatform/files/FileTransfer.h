#pragma once

#include <filesystem>
#include <functional>
#include <system_error>

namespace vumo::platform {

// Renames `from` to `to` on one filesystem; fails with EXDEV across filesystems.
using RenameFunction =
    std::function<std::error_code(const std::filesystem::path& from, const std::filesystem::path& to)>;

std::error_code renamePath(const std::filesystem::path& from, const std::filesystem::path& to);

// Renames `from` to `to` only while nothing is at `to`: fails with EEXIST rather than replace what
// another writer put there meanwhile.
std::error_code renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

// Copies a file, a link or a whole folder to `to`, which must not exist yet. Links are copied as
// links and file data is copied in the kernel where it can be. Entries that hold no data of their own
// (pipes, sockets, devices) fail the copy, since reading a pipe could wait for ever. On failure the
// partial copy is removed and the source is left alone. Blocks: never on the main thread.
std::error_code copyItem(const std::filesystem::path& from, const std::filesystem::path& to);

// Moves by `rename`; across filesystems it copies, and removes the source only once the copy is
// complete, so a failed copy loses nothing. Blocks: never on the main thread.
std::error_code moveItem(const std::filesystem::path& from, const std::filesystem::path& to,
                         const RenameFunction& rename = renamePath);

} // namespace vumo::platform
