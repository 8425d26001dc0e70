#pragma once

#include "VumoPlatform/archives/Archiver.h"

namespace vumo::platform {

// ZIP archives in process: packing writes the format itself on zlib (see ZipFileWriter), unpacking reads
// it with libarchive. Packing keeps file modes and times and refuses what holds no data of its own
// (pipes, sockets, devices) rather than leave it out unseen. Unpacking keeps modes and
// times but never setuid, setgid or sticky bits, and applies the umask; on a failure after writing
// has begun, the top-level entries it created are removed again.
class LibArchiveArchiver final : public Archiver {
public:
    std::optional<QString> zip(const std::vector<ArchiveMember>& members, const QString& destination,
                               const QString& archiveName) override;
    std::optional<QString> unzip(const QString& archive, const QString& folder) override;
};

} // namespace vumo::platform
