#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace vumo::platform {

// One file or folder to pack, and the top-level name it takes inside the archive.
struct ArchiveMember {
    QString path;
    QString name;
};

// Packs and unpacks ZIP archives. Every call blocks and may come from any thread; never call it on the
// main thread. A failure comes back as a message for the user; success as none.
class Archiver {
public:
    virtual ~Archiver() = default;

    // Writes a new ZIP archive at `destination` holding each member under its own name, folders with
    // all their contents and links as links. Names are stored as UTF-8. A failure to write the archive
    // calls it `archiveName`: it may be written under a temporary name the user never sees.
    virtual std::optional<QString> zip(const std::vector<ArchiveMember>& members, const QString& destination,
                                       const QString& archiveName) = 0;

    // Unpacks the ZIP archive at `archive` into `folder`, which exists. Nothing is ever written outside
    // the folder: an entry that would land outside it (a name with "..", an absolute name, a link
    // pointing outside or a hard link to such a name) fails the whole run, naming the entry, and leaves
    // the folder as it was. Resource-fork leftovers ("__MACOSX/", "._*") are skipped.
    virtual std::optional<QString> unzip(const QString& archive, const QString& folder) = 0;
};

} // namespace vumo::platform
