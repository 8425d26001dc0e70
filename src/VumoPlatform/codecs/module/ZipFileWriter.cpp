/*
 * Builds a ZIP archive on an open descriptor. Each member goes out as local header and data
 * through the m_out buffer, while its central directory record gathers in m_central; finish()
 * appends those records and the closing ones, so it must come last. Small files are deflated
 * before their header is written, larger ones are streamed and have checksum and sizes patched in
 * afterwards. Offsets count from where this writer began and patching uses them as file offsets,
 * so the descriptor must be seekable and start at offset 0.
 */
#include "VumoPlatform/codecs/module/ZipFileWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <limits>

#include <unistd.h>

namespace vumo::platform {

namespace {

constexpr std::size_t bufferSize = 256 * 1024;
constexpr int compressionLevel = 6;

constexpr std::uint32_t localHeaderSignature = 0x04034b50;
constexpr std::uint32_t centralHeaderSignature = 0x02014b50;
constexpr std::uint32_t endSignature = 0x06054b50;
constexpr std::uint32_t zip64EndSignature = 0x06064b50;
constexpr std::uint32_t zip64LocatorSignature = 0x07064b50;
// Made on Unix (3), by a writer of format 3.0.
constexpr std::uint16_t madeBy = (3 << 8) | 30;
constexpr std::uint16_t neededPlain = 20;
constexpr std::uint16_t neededZip64 = 45;
constexpr std::uint16_t utf8NameFlag = 0x0800;
constexpr std::uint16_t stored = 0;
constexpr std::uint16_t deflated = 8;
constexpr std::uint16_t zip64ExtraId = 0x0001;
constexpr std::uint16_t timesExtraId = 0x5455;
constexpr std::uint16_t ownersExtraId = 0x7875;
// The UT field holds the modification and access times.
constexpr unsigned char timesPresent = 0x03;
constexpr std::uint32_t msDosFolder = 0x10;
constexpr std::uint64_t max32 = 0xffffffff;
constexpr std::uint64_t max16 = 0xffff;
// Deflate can grow data by a little; a member this large gets room for 64-bit sizes in its local
// header before its packed size is known.
constexpr std::uint64_t zip64FileSize = 0xf0000000;

// ZIP fields are little-endian: 0x1234 becomes 34 12. Bits above the low 16 are dropped.
void put16(std::vector<unsigned char>& out, std::uint64_t value) {
    out.push_back(static_cast<unsigned char>(value));
    out.push_back(static_cast<unsigned char>(value >> 8));
}

void put32(std::vector<unsigned char>& out, std::uint64_t value) {
    put16(out, value & 0xffff);
    put16(out, (value >> 16) & 0xffff);
}

void put64(std::vector<unsigned char>& out, std::uint64_t value) {
    put32(out, value & max32);
    put32(out, value >> 32);
}

void putBytes(std::vector<unsigned char>& out, std::string_view bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// The owner's user and group ids, as Info-ZIP's "ux" extra field: version 1, four bytes each. The local
// and the central record carry the same field.
void putOwners(std::vector<unsigned char>& out, const struct stat& info) {
    put16(out, ownersExtraId);
    // One version byte plus two ids, each a length byte and four bytes: 1 + 5 + 5 = 11.
    put16(out, 11);
    out.push_back(1);
    out.push_back(4);
    put32(out, info.st_uid);
    out.push_back(4);
    put32(out, info.st_gid);
}

void little32(unsigned char* at, std::uint64_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

void little64(unsigned char* at, std::uint64_t value) {
    little32(at, value & max32);
    little32(at + 4, value >> 32);
}

// The UT field has 32 signed bits per time; clamping turns 2147483648 into 2147483647 instead of a
// negative time.
std::uint32_t unixSeconds(time_t seconds) {
    const auto clamped = std::clamp<std::int64_t>(seconds, std::numeric_limits<std::int32_t>::min(),
                                                  std::numeric_limits<std::int32_t>::max());
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(clamped));
}

// MS-DOS date and time in local time, as every unpacker falls back to; outside 1980–2107 the nearest
// end of that range.
std::uint32_t dosDateTime(time_t seconds) {
    struct tm local {};
    if (localtime_r(&seconds, &local) == nullptr || local.tm_year < 80) {
        return (0u << 25) | (1u << 21) | (1u << 16);
    }
    if (local.tm_year > 207) {
        return (127u << 25) | (12u << 21) | (31u << 16) | (23u << 11) | (59u << 5) | 29u;
    }
    // Year since 1980 takes seven bits, month four, day five; the time takes five, six and five,
    // with seconds halved. 14:30:10 on 5 March 2024 gives 0x5865 and 0x73c5, together 0x586573c5;
    // 14:30:11 gives the same.
    const auto date =
        static_cast<std::uint32_t>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    const auto time =
        static_cast<std::uint32_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
    return (date << 16) | time;
}

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

// What a member's local header and central record are built from. It borrows name and info, so it
// must not outlive the add call. The defaults suit a folder, which has no data.
struct ZipFileWriter::Entry {
    std::string_view name;
    bool folder = false;
    const struct stat* info = nullptr;
    std::uint16_t method = stored;
    std::uint32_t crc = 0;
    std::uint64_t packedSize = 0;
    std::uint64_t size = 0;
    std::uint64_t offset = 0;
};

ZipFileWriter::ZipFileWriter(int archive)
    : m_archive(archive), m_input(new unsigned char[bufferSize]), m_out(new unsigned char[bufferSize]) {
    // Negative window bits select a raw deflate stream, without the zlib header and trailer that
    // ZIP members must not have. Such a stream carries no checksum, so the CRC is computed
    // separately.
    m_deflateReady =
        deflateInit2(&m_stream, compressionLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    if (m_deflateReady) {
        // deflateBound() depends on the parameters just set. With this much room, a full input
        // buffer deflates in a single call.
        m_packedCapacity = deflateBound(&m_stream, bufferSize);
        m_packed.reset(new unsigned char[m_packedCapacity]);
    }
}

ZipFileWriter::~ZipFileWriter() {
    if (m_deflateReady) {
        deflateEnd(&m_stream);
    }
}

std::optional<ZipFileWriter::Failure> ZipFileWriter::addFolder(std::string_view name,
                                                               const struct stat& info) {
    const Entry entry{.name = name, .folder = true, .info = &info, .offset = position()};
    if (auto failure = writeLocalHeader(entry, false)) {
        return failure;
    }
    // Recorded only after the header went out, so a failed member never appears in the central
    // directory.
    addCentralRecord(entry);
    return std::nullopt;
}

// A link is a stored member whose content is its target path. Only the file type bits of
// info.st_mode mark it as a link, so info must describe the link itself, not its target.
std::optional<ZipFileWriter::Failure> ZipFileWriter::addLink(std::string_view name, const struct stat& info,
                                                             std::string_view target) {
    Entry entry{.name = name, .info = &info, .offset = position()};
    entry.crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(target.data()), static_cast<uInt>(target.size())));
    entry.size = entry.packedSize = target.size();
    if (auto failure = writeLocalHeader(entry, false)) {
        return failure;
    }
    if (auto failure = append(target.data(), target.size())) {
        return failure;
    }
    addCentralRecord(entry);
    return std::nullopt;
}

std::optional<ZipFileWriter::Failure> ZipFileWriter::addFile(std::string_view name, const struct stat& info,
                                                             int file) {
    if (!m_deflateReady) {
        return Failure{Failure::Kind::deflating};
    }
    Entry entry{.name = name, .info = &info, .offset = position()};
    const auto size = static_cast<std::uint64_t>(info.st_size);
    return size <= bufferSize ? addSmallFile(entry, file, static_cast<std::size_t>(size))
                              : addLargeFile(entry, file, size);
}

// Holds the whole member in memory, so method, checksum and sizes are final before the header is
// written and nothing needs patching. A read or deflate failure here leaves the archive output
// untouched.
std::optional<ZipFileWriter::Failure> ZipFileWriter::addSmallFile(const Entry& given, int file,
                                                                  std::size_t size) {
    Entry entry = given;
    if (auto failure = readFully(file, m_input.get(), size)) {
        return failure;
    }
    entry.size = size;
    entry.crc = static_cast<std::uint32_t>(crc32(0, m_input.get(), static_cast<uInt>(size)));
    const unsigned char* data = m_input.get();
    entry.packedSize = size;
    // An empty file stays stored with size 0; deflate would turn it into a few bytes.
    if (size > 0) {
        if (deflateReset(&m_stream) != Z_OK) {
            return Failure{Failure::Kind::deflating};
        }
        m_stream.next_in = m_input.get();
        m_stream.avail_in = static_cast<uInt>(size);
        m_stream.next_out = m_packed.get();
        m_stream.avail_out = static_cast<uInt>(m_packedCapacity);
        if (deflate(&m_stream, Z_FINISH) != Z_STREAM_END) {
            return Failure{Failure::Kind::deflating};
        }
        // Equal size counts as no gain: 1000 bytes that deflate to 1000 are stored, to 999 are
        // deflated.
        if (m_stream.total_out < size) {
            entry.method = deflated;
            entry.packedSize = m_stream.total_out;
            data = m_packed.get();
        }
    }
    if (auto failure = writeLocalHeader(entry, false)) {
        return failure;
    }
    if (auto failure = append(data, static_cast<std::size_t>(entry.packedSize))) {
        return failure;
    }
    addCentralRecord(entry);
    return std::nullopt;
}

// Streams the member through the fixed buffers, so memory use does not grow with its size. The
// method is fixed once the header is out, so the data stays deflated even if it did not shrink. A
// failure partway leaves header and data in the output, but no central record refers to them.
std::optional<ZipFileWriter::Failure> ZipFileWriter::addLargeFile(Entry& entry, int file,
                                                                  std::uint64_t size) {
    const bool zip64 = size >= zip64FileSize;
    entry.method = deflated;
    if (auto failure = writeLocalHeader(entry, zip64)) {
        return failure;
    }
    if (deflateReset(&m_stream) != Z_OK) {
        return Failure{Failure::Kind::deflating};
    }
    uLong crc = crc32(0, nullptr, 0);
    std::uint64_t packed = 0;
    // size is above bufferSize here, so the first chunk is never empty: 600000 bytes are read as
    // 262144, 262144 and 75712, and the last chunk makes mode Z_FINISH.
    for (std::uint64_t remaining = size;;) {
        const auto chunk = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, bufferSize));
        if (auto failure = readFully(file, m_input.get(), chunk)) {
            return failure;
        }
        remaining -= chunk;
        crc = crc32(crc, m_input.get(), static_cast<uInt>(chunk));
        m_stream.next_in = m_input.get();
        m_stream.avail_in = static_cast<uInt>(chunk);
        const int mode = remaining == 0 ? Z_FINISH : Z_NO_FLUSH;
        int status = Z_OK;
        // Deflate straight into the output buffer, writing it out whenever it fills.
        do {
            // append() can leave the buffer exactly full, and deflate needs some room to make
            // progress.
            if (m_outUsed == bufferSize) {
                if (auto failure = flush()) {
                    return failure;
                }
            }
            m_stream.next_out = m_out.get() + m_outUsed;
            m_stream.avail_out = static_cast<uInt>(bufferSize - m_outUsed);
            // Z_BUF_ERROR only means that no progress was possible, for instance when the previous
            // call filled the buffer with its last output, so only Z_STREAM_ERROR counts as
            // failure.
            status = deflate(&m_stream, mode);
            if (status == Z_STREAM_ERROR) {
                return Failure{Failure::Kind::deflating};
            }
            // A completely filled buffer may mean that zlib still holds output, so the loop goes
            // round again; with Z_FINISH it also runs until the stream's end.
            const std::size_t produced = bufferSize - m_outUsed - m_stream.avail_out;
            m_outUsed += produced;
            packed += produced;
        } while (m_stream.avail_out == 0 || (mode == Z_FINISH && status != Z_STREAM_END));
        if (remaining == 0) {
            break;
        }
    }
    entry.crc = static_cast<std::uint32_t>(crc);
    entry.size = size;
    entry.packedSize = packed;
    if (!zip64 && packed >= max32) {
        // Cannot happen below zip64FileSize; refuse rather than write sizes that wrap.
        return Failure{Failure::Kind::deflating};
    }

    // The local header was written before the sizes were known.
    unsigned char sizes[16];
    little32(sizes, entry.crc);
    if (auto failure = patch(entry.offset + 14, sizes, 4)) {
        return failure;
    }
    if (zip64) {
        // The ZIP64 field holds the original size first, the plain header the packed size first.
        // The 32-bit fields keep their 0xffffffff markers.
        little64(sizes, size);
        little64(sizes + 8, packed);
        // After the fixed header, the name and the ZIP64 field's own id and length.
        if (auto failure = patch(entry.offset + 30 + entry.name.size() + 4, sizes, 16)) {
            return failure;
        }
    } else {
        little32(sizes, packed);
        little32(sizes + 4, size);
        if (auto failure = patch(entry.offset + 18, sizes, 8)) {
            return failure;
        }
    }
    addCentralRecord(entry);
    return std::nullopt;
}

std::optional<ZipFileWriter::Failure> ZipFileWriter::readFully(int file, unsigned char* into,
                                                               std::size_t size) {
    // One read() may return fewer bytes than asked for. Size 0 returns without reading, and bytes
    // the file gained beyond size are ignored, so the member keeps its announced size.
    for (std::size_t done = 0; done < size;) {
        const ssize_t got = ::read(file, into + done, size - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return Failure{Failure::Kind::reading, errno};
        }
        if (got == 0) {
            return Failure{Failure::Kind::shrank};
        }
        done += static_cast<std::size_t>(got);
    }
    return std::nullopt;
}

// Assembles the header in the reused m_header. With zip64 the real sizes go into an extra field,
// which must come right after the name because addLargeFile() patches it there.
std::optional<ZipFileWriter::Failure> ZipFileWriter::writeLocalHeader(const Entry& entry, bool zip64) {
    const struct stat& info = *entry.info;
    std::vector<unsigned char>& out = m_header;
    out.clear();
    put32(out, localHeaderSignature);
    put16(out, zip64 ? neededZip64 : neededPlain);
    put16(out, isAscii(entry.name) ? 0 : utf8NameFlag);
    put16(out, entry.method);
    put32(out, dosDateTime(info.st_mtime));
    put32(out, entry.crc);
    put32(out, zip64 ? max32 : entry.packedSize);
    put32(out, zip64 ? max32 : entry.size);
    put16(out, entry.name.size());
    // UT takes 4 + 9 bytes and the owners 4 + 11, together 28; ZIP64 adds 4 + 16 for 48. The sum
    // must match the bytes written below, or readers misplace the data.
    put16(out, (zip64 ? 4 + 16 : 0) + 4 + 9 + 4 + 11);
    putBytes(out, entry.name);
    if (zip64) {
        put16(out, zip64ExtraId);
        put16(out, 16);
        put64(out, entry.size);
        put64(out, entry.packedSize);
    }
    put16(out, timesExtraId);
    put16(out, 9);
    out.push_back(timesPresent);
    put32(out, unixSeconds(info.st_mtime));
    put32(out, unixSeconds(info.st_atime));
    putOwners(out, info);
    return append(out.data(), out.size());
}

void ZipFileWriter::addCentralRecord(const Entry& entry) {
    const struct stat& info = *entry.info;
    // 0xffffffff itself marks a value moved to the ZIP64 field, so a value equal to it has to move
    // too. Unlike in the local header, each value moves on its own: a 5 GiB file packed to 1 GiB
    // at offset 0 moves just its size, for a length of 8.
    const bool bigSize = entry.size >= max32;
    const bool bigPacked = entry.packedSize >= max32;
    const bool bigOffset = entry.offset >= max32;
    const std::size_t zip64Length = 8 * (int(bigSize) + int(bigPacked) + int(bigOffset));
    std::vector<unsigned char>& out = m_central;
    put32(out, centralHeaderSignature);
    put16(out, madeBy);
    put16(out, zip64Length > 0 ? neededZip64 : neededPlain);
    put16(out, isAscii(entry.name) ? 0 : utf8NameFlag);
    put16(out, entry.method);
    put32(out, dosDateTime(info.st_mtime));
    put32(out, entry.crc);
    put32(out, bigPacked ? max32 : entry.packedSize);
    put32(out, bigSize ? max32 : entry.size);
    put16(out, entry.name.size());
    put16(out, (zip64Length > 0 ? 4 + zip64Length : 0) + 4 + 5 + 4 + 11);
    put16(out, 0); // comment length
    put16(out, 0); // disk
    put16(out, 0); // internal attributes
    // The Unix mode fills the high half and the MS-DOS attributes the low: a folder with mode
    // 040755 gives 0x41ed0010.
    put32(out, (static_cast<std::uint32_t>(info.st_mode & 0xffff) << 16) | (entry.folder ? msDosFolder : 0));
    put32(out, bigOffset ? max32 : entry.offset);
    putBytes(out, entry.name);
    if (zip64Length > 0) {
        put16(out, zip64ExtraId);
        put16(out, zip64Length);
        // Readers tell these values apart by their order and by which 32-bit fields hold the
        // marker, so the order is fixed.
        if (bigSize) {
            put64(out, entry.size);
        }
        if (bigPacked) {
            put64(out, entry.packedSize);
        }
        if (bigOffset) {
            put64(out, entry.offset);
        }
    }
    // The central copy of the UT field holds the modification time only.
    put16(out, timesExtraId);
    put16(out, 5);
    out.push_back(timesPresent);
    put32(out, unixSeconds(info.st_mtime));
    putOwners(out, info);
    ++m_entries;
}

std::optional<ZipFileWriter::Failure> ZipFileWriter::finish() {
    const std::uint64_t centralOffset = position();
    const std::uint64_t centralSize = m_central.size();
    if (auto failure = append(m_central.data(), m_central.size())) {
        return failure;
    }
    // The limits themselves are markers as well, so 65535 entries already need the ZIP64 records.
    const bool zip64 = m_entries >= max16 || centralSize >= max32 || centralOffset >= max32;
    std::vector<unsigned char>& out = m_header;
    out.clear();
    if (zip64) {
        const std::uint64_t zip64EndOffset = position();
        put32(out, zip64EndSignature);
        // The whole record is 56 bytes; this field leaves out itself and the signature, 12 bytes.
        put64(out, 44); // the record's size after this field
        put16(out, madeBy);
        put16(out, neededZip64);
        put32(out, 0); // this disk
        put32(out, 0); // the disk where the central directory starts
        put64(out, m_entries);
        put64(out, m_entries);
        put64(out, centralSize);
        put64(out, centralOffset);
        put32(out, zip64LocatorSignature);
        put32(out, 0);
        put64(out, zip64EndOffset);
        put32(out, 1); // disks in all
    }
    // Written with or without ZIP64, and last, as readers look for it from the end of the file. An
    // archive without entries consists of just this 22-byte record.
    put32(out, endSignature);
    put16(out, 0);
    put16(out, 0);
    put16(out, std::min(m_entries, max16));
    put16(out, std::min(m_entries, max16));
    put32(out, std::min(centralSize, max32));
    put32(out, std::min(centralOffset, max32));
    put16(out, 0); // comment length
    if (auto failure = append(out.data(), out.size())) {
        return failure;
    }
    return flush();
}

// Copies into m_out in pieces and flushes only when more bytes arrive for a full buffer, so data
// larger than the buffer passes through as well. Success means buffered, not written.
std::optional<ZipFileWriter::Failure> ZipFileWriter::append(const void* bytes, std::size_t size) {
    const auto* from = static_cast<const unsigned char*>(bytes);
    while (size > 0) {
        if (m_outUsed == bufferSize) {
            if (auto failure = flush()) {
                return failure;
            }
        }
        const std::size_t part = std::min(size, bufferSize - m_outUsed);
        std::memcpy(m_out.get() + m_outUsed, from, part);
        m_outUsed += part;
        from += part;
        size -= part;
    }
    return std::nullopt;
}

// write() may take fewer bytes than offered, so it is repeated until all are out. position() stays
// the same across a flush, as the count moves from m_outUsed to m_flushed. After a failure neither
// is updated though part of the data may be in the file, so the archive cannot be continued.
std::optional<ZipFileWriter::Failure> ZipFileWriter::flush() {
    for (std::size_t done = 0; done < m_outUsed;) {
        const ssize_t wrote = ::write(m_archive, m_out.get() + done, m_outUsed - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote < 0) {
            return Failure{Failure::Kind::writing, errno};
        }
        done += static_cast<std::size_t>(wrote);
    }
    m_flushed += m_outUsed;
    m_outUsed = 0;
    return std::nullopt;
}

// Rewrites bytes already emitted: those still in the buffer there, the rest in the file.
std::optional<ZipFileWriter::Failure> ZipFileWriter::patch(std::uint64_t offset, const void* bytes,
                                                           std::size_t size) {
    const auto* from = static_cast<const unsigned char*>(bytes);
    // With m_flushed at 262144, patching 8 bytes at 262140 writes four to the file and copies four
    // to the start of m_out. pwrite() leaves the file position alone, so the next flush() still
    // continues at the end.
    while (size > 0 && offset < m_flushed) {
        const auto part = static_cast<std::size_t>(std::min<std::uint64_t>(size, m_flushed - offset));
        const ssize_t wrote = ::pwrite(m_archive, from, part, static_cast<off_t>(offset));
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return Failure{Failure::Kind::writing, wrote < 0 ? errno : EIO};
        }
        offset += static_cast<std::uint64_t>(wrote);
        from += wrote;
        size -= static_cast<std::size_t>(wrote);
    }
    if (size > 0) {
        std::memcpy(m_out.get() + (offset - m_flushed), from, size);
    }
    return std::nullopt;
}

} // namespace vumo::platform
