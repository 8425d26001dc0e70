#pragma once

#include "VumoPlatform/codecs/module/ArchiveEntryPlan.h"
#include "VumoPlatform/files/FileDescriptor.h"

#include <sys/stat.h>
#include <time.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vumo::platform {

// Creates unpacked entries below one folder. Every path is opened one name at a time from the folder
// down, never following a link, so nothing is written outside it even if a link appears on the way
// after the entries were checked: that fails with ELOOP. The folders last opened stay open, so the
// entries of one folder cost a single open each.
//
// Modes pass through the umask; setuid, setgid and sticky bits are dropped. Something already at an
// entry's place is replaced, as a later entry of the same name replaces an earlier one. Failures come
// back as an errno value, 0 for success.
class FolderWriter {
public:
    // `root` is canonical; `umask` the process's.
    FolderWriter(const std::filesystem::path& root, mode_t umask);

    // The times to give an entry; UTIME_OMIT where the archive has none.
    struct Times {
        timespec access{0, UTIME_OMIT};
        timespec modification{0, UTIME_OMIT};
    };

    // Folders' modes and times are set by `finish`, once their contents are written.
    int makeFolder(const entryplan::PathParts& parts, mode_t mode, const Times& times);
    // A new empty file, open for writing; give it its times with `closeFile`.
    int createFile(const entryplan::PathParts& parts, mode_t mode, FileDescriptor& file);
    int closeFile(FileDescriptor& file, const Times& times);
    int makeLink(const entryplan::PathParts& parts, const std::string& target, const Times& times);
    int makeHardLink(const entryplan::PathParts& parts, const entryplan::PathParts& target);
    // Sets the folders' modes and times, deepest first.
    int finish();
    // Removes whatever this writer created directly in the folder, with all it holds.
    void removeCreated();

private:
    // The folder of the first `count` parts, made where missing when `make` is set; -1 with `error`
    // set on failure.
    int folderAt(const entryplan::PathParts& parts, std::size_t count, int& error, bool make = true);
    // Makes room for `name` in `folder` after a create found it taken.
    static int removeExisting(int folder, const std::string& name);
    // Notes a name created directly in the folder.
    void created(const entryplan::PathParts& parts, std::size_t count);

    struct Fixup {
        entryplan::PathParts parts;
        mode_t mode;
        Times times;
    };

    FileDescriptor m_root;
    mode_t m_umask;
    // The chain of folders last walked: m_openFolders[i] is the folder of the first i + 1 names.
    std::vector<std::string> m_openNames;
    std::vector<FileDescriptor> m_openFolders;
    std::vector<Fixup> m_fixups;
    std::filesystem::path m_rootPath;
    std::vector<std::string> m_createdTops;
};

} // namespace vumo::platform
