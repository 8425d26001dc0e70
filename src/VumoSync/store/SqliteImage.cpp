#include "VumoSync/store/SqliteImage.h"

#include <QHash>

#include <algorithm>
#include <cstring>

namespace vumo::sync::sqlite {

namespace {

constexpr qsizetype headerSize = 100;
constexpr char headerString[] = "SQLite format 3"; // and its NUL, 16 bytes in all
constexpr qsizetype logHeaderSize = 32;
constexpr qsizetype frameHeaderSize = 24;
constexpr std::uint32_t logMagic = 0x377F0682; // the low bit chooses the checksums' byte order
constexpr std::uint32_t logVersion = 3007000;

std::uint32_t bigEndian32(const char* bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | b[3];
}

std::uint32_t littleEndian32(const char* bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return (std::uint32_t{b[3]} << 24) | (std::uint32_t{b[2]} << 16) | (std::uint32_t{b[1]} << 8) | b[0];
}

bool validPageSize(std::int64_t size) {
    return size >= 512 && size <= 65536 && (size & (size - 1)) == 0;
}

// The log's running checksum: pairs of 32-bit words, in the byte order the log's magic number names.
struct Checksum {
    bool bigEndianWords = true;
    std::uint32_t s1 = 0;
    std::uint32_t s2 = 0;

    void add(const char* data, qsizetype size) {
        for (qsizetype i = 0; i + 8 <= size; i += 8) {
            const std::uint32_t a = bigEndianWords ? bigEndian32(data + i) : littleEndian32(data + i);
            const std::uint32_t b = bigEndianWords ? bigEndian32(data + i + 4) : littleEndian32(data + i + 4);
            s1 += a + s2;
            s2 += b + s1;
        }
    }
    bool matches(const char* stored) const {
        return bigEndian32(stored) == s1 && bigEndian32(stored + 4) == s2;
    }
};

// The log's committed pages: for each page number, where its newest committed copy starts in the
// log; and the database's size in pages after the last commit (0 when nothing was committed).
struct CommittedLog {
    std::int64_t pageSize = 0;
    std::int64_t pageCount = 0;
    QHash<std::uint32_t, qsizetype> pages;
};

// Reads the log as SQLite's recovery does: a header with a valid checksum, then frames while each
// carries the header's salts and continues the checksum; only frames up to the last commit count.
CommittedLog readLog(const QByteArray& log) {
    CommittedLog committed;
    if (log.size() < logHeaderSize) {
        return committed;
    }
    const char* header = log.constData();
    const std::uint32_t magic = bigEndian32(header);
    const std::int64_t pageSize = bigEndian32(header + 8);
    if ((magic & ~1U) != logMagic || bigEndian32(header + 4) != logVersion || !validPageSize(pageSize)) {
        return committed;
    }
    Checksum checksum{(magic & 1U) != 0};
    checksum.add(header, 24);
    if (!checksum.matches(header + 24)) {
        return committed;
    }
    committed.pageSize = pageSize;
    QHash<std::uint32_t, qsizetype> pending;
    for (qsizetype frame = logHeaderSize; frame + frameHeaderSize + pageSize <= log.size();
         frame += frameHeaderSize + pageSize) {
        const char* frameHeader = log.constData() + frame;
        const std::uint32_t page = bigEndian32(frameHeader);
        if (page == 0 || std::memcmp(frameHeader + 8, header + 16, 8) != 0) {
            break;
        }
        checksum.add(frameHeader, 8);
        checksum.add(frameHeader + frameHeaderSize, pageSize);
        if (!checksum.matches(frameHeader + 16)) {
            break;
        }
        pending.insert(page, frame + frameHeaderSize);
        if (const std::uint32_t sizeAfterCommit = bigEndian32(frameHeader + 4); sizeAfterCommit != 0) {
            for (auto it = pending.cbegin(); it != pending.cend(); ++it) {
                committed.pages.insert(it.key(), it.value());
            }
            pending.clear();
            committed.pageCount = sizeAfterCommit;
        }
    }
    return committed;
}

} // namespace

std::variant<SqliteHeader, ImageFault> readHeader(const QByteArray& head) {
    const qsizetype magicSize = sizeof(headerString);
    if (head.isEmpty() ||
        std::memcmp(head.constData(), headerString, std::min(head.size(), magicSize)) != 0) {
        return ImageFault::notSqlite;
    }
    if (head.size() < headerSize) {
        return ImageFault::cutShort;
    }
    const char* bytes = head.constData();
    SqliteHeader header;
    const std::uint32_t pageSizeField =
        (std::uint32_t{static_cast<unsigned char>(bytes[16])} << 8) | static_cast<unsigned char>(bytes[17]);
    header.pageSize = pageSizeField == 1 ? 65536 : pageSizeField;
    if (!validPageSize(header.pageSize)) {
        return ImageFault::badHeader;
    }
    // The page count is current only when it was written with the change counter it names; older
    // writers left it stale, and SQLite then goes by the file's size.
    if (bigEndian32(bytes + 92) == bigEndian32(bytes + 24)) {
        header.pageCount = bigEndian32(bytes + 28);
    }
    header.applicationId = bigEndian32(bytes + 68);
    return header;
}

std::variant<ImagePlan, ImageFault> planImage(const QByteArray& head, std::int64_t fileSize,
                                              const QByteArray& log) {
    const auto read = readHeader(head.left(headerSize));
    if (const auto* fault = std::get_if<ImageFault>(&read)) {
        return *fault;
    }
    const SqliteHeader& header = std::get<SqliteHeader>(read);
    const CommittedLog committed = readLog(log);
    if (committed.pageCount > 0 && committed.pageSize != header.pageSize) {
        return ImageFault::foreignLog;
    }
    const std::int64_t pageSize = header.pageSize;
    const std::int64_t filePages = (fileSize + pageSize - 1) / pageSize;
    // A recorded count of 0 is one SQLite ignores too.
    const std::int64_t recorded = header.pageCount.value_or(0);
    const std::int64_t pageCount =
        committed.pageCount > 0 ? committed.pageCount : (recorded > 0 ? recorded : filePages);
    // Also keeps a huge count in a damaged header from costing time.
    if (pageCount > filePages + committed.pages.size()) {
        return ImageFault::cutShort;
    }
    // Every page of the committed database lies whole in the file or in the log.
    const std::int64_t wholeFilePages = fileSize / pageSize;
    for (std::int64_t page = wholeFilePages + 1; page <= pageCount; ++page) {
        if (!committed.pages.contains(static_cast<std::uint32_t>(page))) {
            return ImageFault::cutShort;
        }
    }
    ImagePlan plan{pageSize, pageCount, {}};
    for (auto it = committed.pages.cbegin(); it != committed.pages.cend(); ++it) {
        if (it.key() <= pageCount) {
            plan.logPages.insert(it.key(), it.value());
        }
    }
    return plan;
}

} // namespace vumo::sync::sqlite
