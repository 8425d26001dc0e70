#pragma once

#include <QByteArray>
#include <QHash>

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

// Where each page of the database lies that SQLite would read once it opened a file of `fileSize`
// bytes, beginning with `head`, with `log` beside it: the log's committed pages in place of the
// file's, cut to the committed size. Each page lies whole in the file or in the log. `log` is empty
// when there is none. A log cut within a frame, or with frames of an older generation after its last
// commit, is read as SQLite reads it: up to its last intact commit.
struct ImagePlan {
    std::int64_t pageSize = 0;
    std::int64_t pageCount = 0;
    // Page number → where its newest committed copy starts in the log.
    QHash<std::uint32_t, qsizetype> logPages;
};
std::variant<ImagePlan, ImageFault> planImage(const QByteArray& head, std::int64_t fileSize,
                                              const QByteArray& log);

} // namespace vumo::sync::sqlite
