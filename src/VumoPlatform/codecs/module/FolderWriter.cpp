/*
 * Creates folders, files, symbolic links and hard links below one root folder. folderAt walks
 * there through descriptors, one path component at a time, so a symbolic link on the way fails the
 * call instead of being followed. The last chain of folders stays open for the next entry. Folder
 * modes and times are only queued by makeFolder and applied by finish, which therefore has to
 * follow the last entry. Errors come back as errno values, with 0 for success.
 */
#include "VumoPlatform/codecs/module/FolderWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace vumo::platform {

namespace {

constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

int openFolder(int parent, const std::string& name) {
    int fd = ::openat(parent, name.c_str(), folderFlags);
    if (fd < 0 && errno == ENOTDIR) {
        // A link to something other than a folder answers ENOTDIR rather than ELOOP.
        struct stat info {};
        if (::fstatat(parent, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode)) {
            errno = ELOOP;
        } else {
            // Restores the first error, which fstatat may have overwritten.
            errno = ENOTDIR;
        }
    }
    return fd;
}

// With just one of the two times omitted, futimens leaves that one as it is and sets the other.
int setTimes(int fd, const FolderWriter::Times& times) {
    if (times.access.tv_nsec == UTIME_OMIT && times.modification.tv_nsec == UTIME_OMIT) {
        return 0;
    }
    const timespec both[2] = {times.access, times.modification};
    return ::futimens(fd, both) == 0 ? 0 : errno;
}

} // namespace

// A root that cannot be opened, or is itself a link, is not reported here; folderAt then answers
// EBADF.
FolderWriter::FolderWriter(const std::filesystem::path& root, mode_t umask)
    : m_root(::open(root.c_str(), folderFlags)), m_umask(umask), m_rootPath(root) {}

// Only names directly below the root are kept, since removing one takes all below it along.
// Creating a, then b in it, for "a/b" calls this with 1 and 2 and records just "a".
void FolderWriter::created(const entryplan::PathParts& parts, std::size_t count) {
    if (count == 1) {
        m_createdTops.push_back(parts.front());
    }
}

void FolderWriter::removeCreated() {
    m_openNames.clear();
    m_openFolders.clear();
    std::error_code error;
    for (const std::string& name : m_createdTops) {
        std::filesystem::remove_all(m_rootPath / name, error);
    }
    m_createdTops.clear();
}

// Returns the folder made of the first `count` parts, or -1 with `error` set. The descriptor still
// belongs to the writer and may be closed by the next call, so callers must not close or keep it.
int FolderWriter::folderAt(const entryplan::PathParts& parts, std::size_t count, int& error, bool make) {
    if (m_root.get() < 0) {
        error = EBADF;
        return -1;
    }
    std::size_t common = 0;
    while (common < count && common < m_openNames.size() && m_openNames[common] == parts[common]) {
        ++common;
    }
    // Names and descriptors are cut together to stay in step. With a/b/c open and a/d wanted, one
    // name matches: b and c are closed and d is opened below a. It also drops a folder that the
    // caller is about to replace.
    m_openNames.resize(common);
    m_openFolders.erase(m_openFolders.begin() + static_cast<std::ptrdiff_t>(common), m_openFolders.end());
    for (std::size_t i = common; i < count; ++i) {
        const int parent = i == 0 ? m_root.get() : m_openFolders.back().get();
        const std::string& name = parts[i];
        int fd = openFolder(parent, name);
        if (fd < 0 && !make) {
            error = errno;
            return -1;
        }
        if (fd < 0 && errno == ENOTDIR) {
            // A file stands where the archive has a folder: the archive's folder replaces it.
            if (::unlinkat(parent, name.c_str(), 0) != 0) {
                error = errno;
                return -1;
            }
            // Sends the walk into the branch below, which makes the folder.
            errno = ENOENT;
        }
        if (fd < 0 && errno == ENOENT) {
            // The archive's own mode waits for finish: a read-only folder would refuse the entries
            // still to be written into it. If something else made the folder meanwhile, EEXIST is
            // accepted and the folder opened, but not recorded as created.
            if (::mkdirat(parent, name.c_str(), 0777) == 0) {
                created(parts, i + 1);
            } else if (errno != EEXIST) {
                error = errno;
                return -1;
            }
            fd = openFolder(parent, name);
        }
        if (fd < 0) {
            error = errno;
            return -1;
        }
        m_openNames.push_back(name);
        m_openFolders.emplace_back(fd);
    }
    return count == 0 ? m_root.get() : m_openFolders[count - 1].get();
}

// Unlinking removes a link itself, not what it points to.
int FolderWriter::removeExisting(int folder, const std::string& name) {
    if (::unlinkat(folder, name.c_str(), 0) == 0) {
        return 0;
    }
    // Only an empty folder gives way; one with contents fails the entry.
    if (errno == EISDIR && ::unlinkat(folder, name.c_str(), AT_REMOVEDIR) == 0) {
        return 0;
    }
    return errno == EISDIR ? EEXIST : errno;
}

int FolderWriter::makeFolder(const entryplan::PathParts& parts, mode_t mode, const Times& times) {
    int error = 0;
    if (folderAt(parts, parts.size(), error) < 0) {
        return error;
    }
    // fchmod ignores the umask, so it is taken off here: mode 0775 with umask 022 gives 0755.
    // Set-id and sticky bits are dropped.
    m_fixups.push_back({parts, mode & 0777 & ~m_umask, times});
    return 0;
}

// `parts` must not be empty, as the last one is the file's name and the others its folder.
int FolderWriter::createFile(const entryplan::PathParts& parts, mode_t mode, FileDescriptor& file) {
    int error = 0;
    const int folder = folderAt(parts, parts.size() - 1, error);
    if (folder < 0) {
        return error;
    }
    const std::string& name = parts.back();
    // O_EXCL makes sure the file is new: an existing one is unlinked and made again, not
    // truncated, so other hard links to it keep their contents. There is one retry; a second
    // EEXIST is returned.
    constexpr int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    // open() applies the umask.
    int fd = ::openat(folder, name.c_str(), flags, mode & 0777);
    if (fd < 0 && errno == EEXIST) {
        if (const int removed = removeExisting(folder, name)) {
            return removed;
        }
        fd = ::openat(folder, name.c_str(), flags, mode & 0777);
    }
    if (fd < 0) {
        return errno;
    }
    file = FileDescriptor(fd);
    created(parts, parts.size());
    return 0;
}

// Call after the last write, which would otherwise change the modification time again. The file is
// closed even if setting its times fails, and that first error wins.
int FolderWriter::closeFile(FileDescriptor& file, const Times& times) {
    const int timesError = setTimes(file.get(), times);
    const std::error_code closeError = file.close();
    return timesError != 0 ? timesError : closeError.value();
}

int FolderWriter::makeLink(const entryplan::PathParts& parts, const std::string& target, const Times& times) {
    int error = 0;
    const int folder = folderAt(parts, parts.size() - 1, error);
    if (folder < 0) {
        return error;
    }
    const std::string& name = parts.back();
    if (::symlinkat(target.c_str(), folder, name.c_str()) != 0) {
        if (errno != EEXIST) {
            return errno;
        }
        if (const int removed = removeExisting(folder, name)) {
            return removed;
        }
        if (::symlinkat(target.c_str(), folder, name.c_str()) != 0) {
            return errno;
        }
    }
    created(parts, parts.size());
    if (times.access.tv_nsec == UTIME_OMIT && times.modification.tv_nsec == UTIME_OMIT) {
        return 0;
    }
    const timespec both[2] = {times.access, times.modification};
    // The flag sets the times of the link itself; without it they would land on its target.
    return ::utimensat(folder, name.c_str(), both, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

int FolderWriter::makeHardLink(const entryplan::PathParts& parts, const entryplan::PathParts& target) {
    int error = 0;
    // The next walk closes the folders of this one, so the target's folder is kept open on its own.
    const int targetFolder = folderAt(target, target.size() - 1, error);
    if (targetFolder < 0) {
        return error;
    }
    const FileDescriptor from(::fcntl(targetFolder, F_DUPFD_CLOEXEC, 0));
    if (from.get() < 0) {
        return errno;
    }
    const int folder = folderAt(parts, parts.size() - 1, error);
    if (folder < 0) {
        return error;
    }
    const std::string& name = parts.back();
    // Without AT_SYMLINK_FOLLOW, a target that is a symbolic link is linked as that link. The
    // target must already be on disk, so its entry has to be written first.
    if (::linkat(from.get(), target.back().c_str(), folder, name.c_str(), 0) != 0) {
        if (errno != EEXIST) {
            return errno;
        }
        if (const int removed = removeExisting(folder, name)) {
            return removed;
        }
        if (::linkat(from.get(), target.back().c_str(), folder, name.c_str(), 0) != 0) {
            return errno;
        }
    }
    created(parts, parts.size());
    return 0;
}

// Works from the deepest folder up, so a/b is done before a. The sort is stable: when a folder is
// listed twice, the later entry is applied last and its mode stands.
int FolderWriter::finish() {
    // A folder that loses its owner's search bit would shut out those below it.
    std::stable_sort(m_fixups.begin(), m_fixups.end(),
                     [](const Fixup& a, const Fixup& b) { return a.parts.size() > b.parts.size(); });
    for (const Fixup& fixup : m_fixups) {
        int error = 0;
        // Passing false keeps the walk from making folders again, or from replacing a file that
        // has taken the place of one.
        const int folder = folderAt(fixup.parts, fixup.parts.size(), error, false);
        // A later entry of the same name put a file or a link there.
        if (folder < 0 && (error == ENOTDIR || error == ELOOP || error == ENOENT)) {
            continue;
        }
        if (folder < 0) {
            return error;
        }
        if (::fchmod(folder, fixup.mode) != 0) {
            return errno;
        }
        if (const int timesError = setTimes(folder, fixup.times)) {
            return timesError;
        }
    }
    m_fixups.clear();
    return 0;
}

} // namespace vumo::platform
