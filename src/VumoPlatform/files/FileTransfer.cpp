/*
 * Renames, copies and moves files, links and whole folders, handing failures back as error codes.
 * moveItem() tries its rename first and falls back to copyItem() when the two paths lie on
 * different filesystems. copyItem() checks that the target is free, lets copyTree() walk the
 * source by entry type, and clears away a partial result. File contents go through copyData(),
 * which turns to copyByReading() when the kernel cannot copy between the two descriptors.
 */
#include "VumoPlatform/files/FileTransfer.h"

#include "VumoPlatform/files/FileDescriptor.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace vumo::platform {

namespace fs = std::filesystem;

namespace {

// Must run right after the failed call, since a later system call may overwrite errno.
std::error_code lastError() {
    return {errno, std::system_category()};
}

std::error_code copyByReading(int in, int out) {
    std::array<char, 128 * 1024> buffer{};
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got == 0) {
            return {};
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return lastError();
        }
        // A write may take fewer bytes than offered: of 100000 read, a first write of 60000 leaves
        // 40000 for the next round.
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out, buffer.data() + done, static_cast<std::size_t>(got - done));
            if (put < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return lastError();
            }
            done += put;
        }
    }
}

// In the kernel (a reflink on btrfs and XFS); both descriptors' offsets advance, so the fallback
// goes on where the kernel stopped.
std::error_code copyData(int in, int out) {
    // 1 GiB at most per call, so a 2.5 GiB file needs at least three calls, then one that returns
    // 0 at its end.
    constexpr std::size_t chunk = std::size_t{1} << 30;
    for (;;) {
        const ssize_t copied = ::copy_file_range(in, nullptr, out, nullptr, chunk, 0);
        if (copied > 0) {
            continue;
        }
        if (copied == 0) {
            return {};
        }
        switch (errno) {
        case EINTR:
            continue;
        case EXDEV:
        case ENOSYS:
        case EINVAL:
        case EOPNOTSUPP:
            return copyByReading(in, out);
        default:
            return lastError();
        }
    }
}

// O_NOFOLLOW and the fstat() on the open descriptor check the type again, in case `from` was
// swapped after copyTree() looked at it.
std::error_code copyFile(const fs::path& from, const fs::path& to) {
    FileDescriptor in(::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    struct stat info {};
    if (in.get() < 0 || ::fstat(in.get(), &info) != 0) {
        return lastError();
    }
    if (!S_ISREG(info.st_mode)) {
        return std::make_error_code(std::errc::not_supported);
    }
    // O_EXCL fails with EEXIST rather than write into an existing file. The mask drops the type
    // bits, so 0100644 gives 0644, which the umask may narrow further.
    FileDescriptor out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, info.st_mode & 07777));
    if (out.get() < 0) {
        return lastError();
    }
    if (auto error = copyData(in.get(), out.get())) {
        return error;
    }
    return out.close();
}

std::error_code copyTree(const fs::path& from, const fs::path& to) {
    std::error_code error;
    // The link itself is looked at, not its target, so a link to a folder is not descended into
    // and cannot cause a loop.
    const auto status = fs::symlink_status(from, error);
    if (error) {
        return error;
    }
    switch (status.type()) {
    case fs::file_type::symlink: {
        const auto target = fs::read_symlink(from, error);
        if (!error) {
            fs::create_symlink(target, to, error);
        }
        return error;
    }
    case fs::file_type::regular:
        return copyFile(from, to);
    case fs::file_type::directory: {
        // False without an error means the folder was already there; it is refused, not merged
        // into.
        if (!fs::create_directory(to, error)) {
            return error ? error : std::make_error_code(std::errc::file_exists);
        }
        // An iteration error ends the loop and is returned below; a failed entry returns at once
        // and leaves the cleanup to copyItem().
        for (fs::directory_iterator it(from, error), end; !error && it != end; it.increment(error)) {
            if (auto failed = copyTree(it->path(), to / it->path().filename())) {
                return failed;
            }
        }
        // The source's permissions only now, so a read-only folder still takes its contents.
        if (!error) {
            fs::permissions(to, status.permissions(), error);
        }
        return error;
    }
    default:
        return std::make_error_code(std::errc::not_supported);
    }
}

} // namespace

std::error_code renamePath(const fs::path& from, const fs::path& to) {
    std::error_code error;
    fs::rename(from, to, error);
    return error;
}

std::error_code renameWithoutReplacing(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
        return {errno, std::generic_category()};
    }
    return {};
}

std::error_code copyItem(const fs::path& from, const fs::path& to) {
    std::error_code error;
    // Only what this call made may be removed on failure.
    if (fs::symlink_status(to, error).type() != fs::file_type::not_found) {
        return error ? error : std::make_error_code(std::errc::file_exists);
    }
    error = copyTree(from, to);
    if (error) {
        std::error_code ignored;
        fs::remove_all(to, ignored);
    }
    return error;
}

std::error_code moveItem(const fs::path& from, const fs::path& to, const RenameFunction& rename) {
    auto error = rename(from, to);
    // Success also differs from EXDEV, so this returns for every outcome but a cross-filesystem
    // one. The copy refuses an existing `to`, even where `rename` would have replaced it.
    if (error != std::errc::cross_device_link) {
        return error;
    }
    error = copyItem(from, to);
    if (!error) {
        // The copy is whole; a source that cannot be removed entirely stays, which loses nothing.
        std::error_code ignored;
        fs::remove_all(from, ignored);
    }
    return error;
}

} // namespace vumo::platform
