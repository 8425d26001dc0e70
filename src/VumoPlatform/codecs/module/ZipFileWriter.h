#pragma once

#include <sys/stat.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace vumo::platform {

// Writes a ZIP archive into an open file, one entry after the other, as Info-ZIP would lay it out:
// Unix modes, UTC times and owners in each entry, names flagged as UTF-8 where they are not ASCII,
// and ZIP64 records only where sizes, offsets or the number of entries need them.
//
// Archives of many small files are the common case, so one deflate state and one set of buffers
// serve every entry of the archive: a file that fits the input buffer is read in one call and
// deflated in one call, and an entry costs no allocation beyond its line in the central directory.
// A file that does not shrink is stored as it is.
class ZipFileWriter {
public:
    struct Failure {
        enum class Kind {
            // Reading the member failed with `error`.
            reading,
            // The member held fewer bytes than its size said.
            shrank,
            // Writing the archive failed with `error`.
            writing,
            // zlib could not set up or run its deflate state.
            deflating,
        };
        Kind kind;
        int error = 0;
    };

    explicit ZipFileWriter(int archive);
    ~ZipFileWriter();
    ZipFileWriter(const ZipFileWriter&) = delete;
    ZipFileWriter& operator=(const ZipFileWriter&) = delete;

    // `name` is the entry's path in the archive; a folder's ends in a slash.
    std::optional<Failure> addFolder(std::string_view name, const struct stat& info);
    std::optional<Failure> addLink(std::string_view name, const struct stat& info, std::string_view target);
    // Reads `info.st_size` bytes from the open `file`.
    std::optional<Failure> addFile(std::string_view name, const struct stat& info, int file);
    // Writes the central directory; the archive is complete once this succeeded.
    std::optional<Failure> finish();

private:
    struct Entry;

    std::optional<Failure> addSmallFile(const Entry& entry, int file, std::size_t size);
    std::optional<Failure> addLargeFile(Entry& entry, int file, std::uint64_t size);
    std::optional<Failure> readFully(int file, unsigned char* into, std::size_t size);
    std::optional<Failure> writeLocalHeader(const Entry& entry, bool zip64);
    void addCentralRecord(const Entry& entry);
    std::optional<Failure> append(const void* bytes, std::size_t size);
    std::optional<Failure> flush();
    std::optional<Failure> patch(std::uint64_t offset, const void* bytes, std::size_t size);
    std::uint64_t position() const { return m_flushed + m_outUsed; }

    int m_archive;
    z_stream m_stream{};
    bool m_deflateReady = false;
    std::unique_ptr<unsigned char[]> m_input;
    std::unique_ptr<unsigned char[]> m_packed;
    std::size_t m_packedCapacity = 0;
    std::unique_ptr<unsigned char[]> m_out;
    std::size_t m_outUsed = 0;
    std::uint64_t m_flushed = 0;
    // Built up as entries are added and written at the end.
    std::vector<unsigned char> m_central;
    std::uint64_t m_entries = 0;
    // A local header or the closing records, put together before they are written.
    std::vector<unsigned char> m_header;
};

} // namespace vumo::platform
