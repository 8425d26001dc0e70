#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <variant>

// A store's file and its write-ahead log read as plain bytes, so that a file can be judged before
// SQLite opens it for writing: SQLite would otherwise recover a damaged pair, fold the log into a
// short file and delete it, or make companion files beside someone else's file.
namespace vumo::sync::sqlite {

// What is wrong with a pair of files that is not a healthy store.
enum class ImageFault {
    notSqlite,   // no SQLite header: someone else's file
    foreignFile, // an SQLite file without our application id
    cutShort,    // pages the header or the log count are in neither the file nor the log
    badHeader,   // an impossible page size
    foreignLog,  // a log whose header does not fit the file
};

// SQLite's header fields that the checks read.
struct SqliteHeader {
    std::int64_t pageSize = 0;
    // The page count the header records, when it is known to be current.
    std::optional<std::int64_t> pageCount;
    std::uint32_t applicationId = 0;
};

// Reads the first bytes of a file (up to 100). A file cut within its header that begins as SQLite's
// header does is a store cut short, not someone else's file.
std::variant<SqliteHeader, ImageFault> readHeader(const QByteArray& head);

// The database as SQLite would read it once it opened `file` with `log` beside it: the file's pages
// with those of the log's committed transactions in their place, cut to the committed size, marked
// as a rollback-journal file so that an in-memory connection reads it. `log` is empty when there is
// none. A log cut within a frame, or with frames of an older generation after its last commit, is
// read as SQLite reads it: up to its last intact commit.
std::variant<QByteArray, ImageFault> assembleImage(const QByteArray& file, const QByteArray& log);

} // namespace vumo::sync::sqlite
