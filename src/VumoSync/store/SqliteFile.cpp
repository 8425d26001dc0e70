#include "VumoSync/store/SqliteFile.h"

#include "VumoKit/support/RawEnum.h"
#include "VumoSync/store/SqliteImage.h"
#include "VumoSync/store/SqliteRecordStore.h"
#include "VumoSync/store/SqliteRows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vumo::sync::sqlite {

namespace {

// Marks the file as ours in SQLite's header ("Vumo"), so a foreign database is recognised before
// anything is read from it or written to it.
constexpr std::uint32_t applicationId = 0x56756D6F;
// A writer that holds the file longer than this turns a save into an error.
constexpr std::chrono::milliseconds busyTimeout{2000};
constexpr std::chrono::milliseconds pollInterval{1};

std::string createSchemaSql() {
    std::string sql =
        "PRAGMA application_id = " + std::to_string(applicationId) +
        ";\n"
        "CREATE TABLE Metadata (key TEXT PRIMARY KEY NOT NULL, value ANY) STRICT;\n"
        "INSERT INTO Metadata (key, value) VALUES ('schemaVersion', '" +
        std::string{SqliteRecordStore::schemaVersion} +
        "'), ('lastStamp', 0);\n"
        "CREATE TABLE ChangeLog (sequence INTEGER PRIMARY KEY AUTOINCREMENT, operation TEXT NOT NULL, "
        "kind TEXT NOT NULL, recordName TEXT NOT NULL, fields TEXT NOT NULL, keptInstead TEXT) STRICT;\n";
    for (const RecordKind kind : kit::allCases<RecordKind>()) {
        sql += createTableSql(kind);
    }
    return sql;
}

StoreError notAStore(const QString& path) {
    return {QStringLiteral("%1 is not a Vumo record store.").arg(quoted(path))};
}

// Makes the missing folders of `folder`, readable by the owner only.
std::optional<StoreError> makeFolders(const QString& folder) {
    QStringList missing;
    for (QString path = QDir::cleanPath(folder); !QFileInfo::exists(path);) {
        missing.prepend(path);
        const QString parent = QFileInfo(path).path();
        if (parent == path) {
            break;
        }
        path = parent;
    }
    for (const QString& path : missing) {
        if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST) {
            return StoreError{QStringLiteral("Could not create the folder %1: %2")
                                  .arg(quoted(path), QString::fromLocal8Bit(std::strerror(errno)))};
        }
    }
    return std::nullopt;
}

// Makes an empty file for the store, readable by the owner only; SQLite gives its journal files the
// same permissions.
std::optional<StoreError> makeFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST) { // another process made it first
            return std::nullopt;
        }
        return StoreError{QStringLiteral("Could not create %1: %2")
                              .arg(quoted(path), QString::fromLocal8Bit(std::strerror(errno)))};
    }
    ::close(fd);
    return std::nullopt;
}

std::optional<std::array<int, 3>> parseVersion(std::string_view text) {
    std::array<int, 3> parts{};
    std::size_t part = 0;
    bool digitSeen = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9' && parts[part] < 100000) {
            parts[part] = parts[part] * 10 + (c - '0');
            digitSeen = true;
        } else if (c == '.' && digitSeen && part < 2) {
            ++part;
            digitSeen = false;
        } else {
            return std::nullopt;
        }
    }
    if (part != 2 || !digitSeen) {
        return std::nullopt;
    }
    return parts;
}

// Called while another connection holds the file. SQLite's own timeout backs off to 100 ms between
// attempts, so a process that saves often could keep the lock past it; even 1 ms polls find the gaps
// between its transactions.
int waitWhileBusy(void*, int attempt) {
    if (attempt >= busyTimeout / pollInterval) {
        return 0;
    }
    sqlite3_sleep(static_cast<int>(pollInterval.count()));
    return 1;
}

// Opens `path` with SQLite; the connection is closed again on failure.
StoreResult<sqlite3*> connect(const QString& path, int flags) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr) != SQLITE_OK) {
        const QString message = sqliteMessage(db);
        sqlite3_close(db);
        return StoreError{QStringLiteral("Could not open %1: %2").arg(quoted(path), message)};
    }
    sqlite3_busy_handler(db, waitWhileBusy, nullptr);
    return db;
}

struct Connection {
    sqlite3* db = nullptr;
    ~Connection() { sqlite3_close(db); }
};

// The single text or integer answer of `sql`, as text.
std::optional<std::string> singleValue(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return std::nullopt;
    }
    std::optional<std::string> value;
    if (sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_type(statement, 0) != SQLITE_NULL) {
        value = std::string{columnText(statement, 0)};
    }
    sqlite3_finalize(statement);
    return value;
}

StoreError damaged(const QString& path, const QString& why) {
    return {QStringLiteral("%1 is damaged: %2").arg(quoted(path), why)};
}

StoreError cutShort(const QString& path) {
    return damaged(path, QStringLiteral("the file is shorter than the records it should hold."));
}

StoreError unreadable(const QString& path, const QString& why) {
    return {QStringLiteral("Could not read %1: %2").arg(quoted(path), why)};
}

StoreError faultError(ImageFault fault, const QString& path) {
    switch (fault) {
    case ImageFault::notSqlite:
    case ImageFault::foreignFile:
        return notAStore(path);
    case ImageFault::cutShort:
        return cutShort(path);
    case ImageFault::badHeader:
        return damaged(path, QStringLiteral("its header is malformed."));
    case ImageFault::foreignLog:
        return damaged(path, QStringLiteral("its write-ahead log does not belong to it."));
    }
    return notAStore(path);
}

// The whole of `path`, read through SQLite's own file layer on a connection that takes no locks and
// makes no companion files. A plain descriptor would not do: closing any descriptor of a file drops
// every POSIX lock this process holds on it, so a store this process has open elsewhere would lose
// its locks, and another program's reader would delete its live log. SQLite keeps its descriptor
// open until the process's locks on the file are gone. Stops after the header when that is not ours.
StoreResult<QByteArray> readStoreFile(const QString& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(readOnlyUri(path).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                        nullptr) != SQLITE_OK) {
        const QString message = sqliteMessage(db);
        sqlite3_close(db);
        return unreadable(path, message);
    }
    const Connection connection{db};
    sqlite3_file* file = nullptr;
    sqlite3_int64 size = 0;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || file == nullptr ||
        file->pMethods == nullptr || file->pMethods->xFileSize(file, &size) != SQLITE_OK) {
        return unreadable(path, sqliteMessage(db));
    }
    QByteArray bytes;
    const auto readUpTo = [&](sqlite3_int64 end) {
        constexpr sqlite3_int64 chunk = 1 << 20;
        for (sqlite3_int64 offset = bytes.size(); offset < end; offset = bytes.size()) {
            const sqlite3_int64 amount = std::min(chunk, end - offset);
            bytes.resize(static_cast<qsizetype>(offset + amount));
            if (file->pMethods->xRead(file, bytes.data() + offset, static_cast<int>(amount), offset) !=
                SQLITE_OK) {
                return false;
            }
        }
        return true;
    };
    constexpr sqlite3_int64 headerSize = 100;
    if (!readUpTo(std::min(size, headerSize))) {
        return unreadable(path, QStringLiteral("the file changed while it was read."));
    }
    if (size == 0) {
        return bytes;
    }
    const auto header = readHeader(bytes);
    if (const auto* fault = std::get_if<ImageFault>(&header)) {
        return faultError(*fault, path);
    }
    if (std::get<SqliteHeader>(header).applicationId != applicationId) {
        return notAStore(path);
    }
    if (!readUpTo(size)) {
        return unreadable(path, QStringLiteral("the file changed while it was read."));
    }
    return bytes;
}

// The write-ahead log beside `path`, empty when there is none (also when the last process that had
// the store open has just removed it). SQLite keeps no locks on the log itself, so a plain read of
// it is harmless.
StoreResult<QByteArray> readLog(const QString& path) {
    QFile log(path + QStringLiteral("-wal"));
    if (!log.open(QIODevice::ReadOnly)) {
        if (!log.exists()) {
            return QByteArray();
        }
        return unreadable(log.fileName(), log.errorString());
    }
    return log.readAll();
}

// Checks an image of the store in memory: its version, then SQLite's own structural check of every
// page. Nothing of the real file is opened for it.
std::optional<StoreError> checkImage(QByteArray image, const QString& path) {
    auto connected = connect(QStringLiteral(":memory:"), SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY);
    if (auto* error = std::get_if<StoreError>(&connected)) {
        return *error;
    }
    const Connection connection{std::get<sqlite3*>(connected)};
    if (sqlite3_deserialize(connection.db, "main", reinterpret_cast<unsigned char*>(image.data()),
                            image.size(), image.size(), SQLITE_DESERIALIZE_READONLY) != SQLITE_OK) {
        return unreadable(path, sqliteMessage(connection.db));
    }
    const auto stored = singleValue(connection.db, "SELECT value FROM Metadata WHERE key = 'schemaVersion'");
    if (!stored) {
        const int code = sqlite3_errcode(connection.db);
        if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) {
            return damaged(path, sqliteMessage(connection.db));
        }
        // Only a file without the table, or with nothing usable in it, is someone else's; a read
        // that failed (out of memory) says so.
        if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW && code != SQLITE_ERROR) {
            return unreadable(path, sqliteMessage(connection.db));
        }
        return notAStore(path);
    }
    const auto version = parseVersion(*stored);
    const auto ours = parseVersion(SqliteRecordStore::schemaVersion);
    if (!version) {
        return notAStore(path);
    }
    if (*version > *ours) {
        return StoreError{
            QStringLiteral("%1 was written by a newer version of Vumo (store version %2); this version "
                           "reads store version %3.")
                .arg(quoted(path), QString::fromStdString(*stored),
                     QString::fromLatin1(SqliteRecordStore::schemaVersion))};
    }
    if (*version < *ours) {
        return StoreError{QStringLiteral("%1 has store version %2, which this version of Vumo cannot read.")
                              .arg(quoted(path), QString::fromStdString(*stored))};
    }
    const auto verdict = singleValue(connection.db, "PRAGMA quick_check(1)");
    if (verdict != "ok") {
        return damaged(path, verdict ? QString::fromStdString(*verdict) : sqliteMessage(connection.db));
    }
    return std::nullopt;
}

// What identifies the contents of a file for a moment: another process that writes meanwhile
// changes its size or its modification time.
struct FileStamp {
    bool exists = false;
    qint64 size = 0;
    qint64 modified = 0;
    ino_t inode = 0;

    explicit FileStamp(const QString& path) {
        struct stat info {};
        if (::stat(QFile::encodeName(path).constData(), &info) == 0) {
            exists = true;
            size = info.st_size;
            modified = static_cast<qint64>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
            inode = info.st_ino;
        }
    }
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// Judges the store before anything opens it for writing: it must be one of ours, its file and log
// together must hold every page its header and log count, and SQLite's check must find every page
// sound. Only reads: a damaged store and its companions stay exactly as they are, and no shared-memory
// file is made beside it.
std::optional<StoreError> checkStore(const QString& path) {
    // Another process may check-point or restart its log between the two reads, giving a mixed image
    // that looks damaged; a verdict of damage stands only when neither file changed meanwhile.
    constexpr int attempts = 5;
    std::optional<StoreError> verdict;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const FileStamp fileBefore(path);
        const FileStamp logBefore(path + QStringLiteral("-wal"));
        auto log = readLog(path);
        if (auto* error = std::get_if<StoreError>(&log)) {
            return *error;
        }
        auto file = readStoreFile(path);
        if (auto* error = std::get_if<StoreError>(&file)) {
            return *error;
        }
        const QByteArray& bytes = std::get<QByteArray>(file);
        const QByteArray& logBytes = std::get<QByteArray>(log);
        if (bytes.isEmpty()) {
            // An empty file beside a log has lost the pages the log was written over.
            verdict = logBytes.isEmpty() ? std::nullopt : std::optional{cutShort(path)};
        } else {
            auto image = assembleImage(bytes, logBytes);
            if (const auto* fault = std::get_if<ImageFault>(&image)) {
                verdict = faultError(*fault, path);
            } else {
                verdict = checkImage(std::get<QByteArray>(std::move(image)), path);
            }
        }
        if (!verdict ||
            (FileStamp(path) == fileBefore && FileStamp(path + QStringLiteral("-wal")) == logBefore)) {
            return verdict;
        }
    }
    return verdict;
}

// Stores made before changes carried the time they were made have no such column in their change
// log: it is added in place, and their earlier entries stay without a time. Older versions of Vumo
// name the columns they write, so they keep reading and writing the store.
std::optional<StoreError> addEditTimes(sqlite3* db, const QString& path) {
    const auto present = [db] {
        return singleValue(
                   db, "SELECT count(*) FROM pragma_table_info('ChangeLog') WHERE name = 'editedAt'") == "1";
    };
    // Another process may add it at the same moment.
    if (present() || execute(db, "ALTER TABLE ChangeLog ADD COLUMN editedAt REAL") || present()) {
        return std::nullopt;
    }
    return StoreError{QStringLiteral("Could not set up %1: %2").arg(quoted(path), sqliteMessage(db))};
}

// Writes the schema into the empty file, unless another process has just done so.
std::optional<StoreError> createSchema(sqlite3* db, const QString& path) {
    const auto failed = [&] {
        StoreError error{QStringLiteral("Could not set up %1: %2").arg(quoted(path), sqliteMessage(db))};
        if (!sqlite3_get_autocommit(db)) {
            execute(db, "ROLLBACK");
        }
        return error;
    };
    if (!execute(db, "BEGIN IMMEDIATE")) {
        return failed();
    }
    const auto tableCount = singleValue(db, "SELECT count(*) FROM sqlite_schema");
    const auto id = singleValue(db, "PRAGMA application_id");
    if (!tableCount || !id) {
        return failed();
    }
    if (*tableCount != "0") {
        execute(db, "ROLLBACK");
        return *id == std::to_string(applicationId) ? std::nullopt : std::optional{notAStore(path)};
    }
    if (!execute(db, createSchemaSql()) || !execute(db, "COMMIT")) {
        return failed();
    }
    return std::nullopt;
}

} // namespace

StoreResult<sqlite3*> openFile(const QString& path) {
    if (!QFileInfo::exists(path)) {
        if (auto error = makeFolders(QFileInfo(path).absolutePath())) {
            return *error;
        }
        if (auto error = makeFile(path)) {
            return *error;
        }
    }
    // An empty file is one this or another process has only just made. A rollback journal beside
    // the file is left by a process killed while it wrote the schema (the only write made before
    // the store turns to WAL): SQLite rolls it back on opening, and the schema is written again.
    const bool interrupted = QFileInfo(path + QStringLiteral("-journal")).size() > 0;
    const bool isNew =
        (QFileInfo(path).size() == 0 && QFileInfo(path + QStringLiteral("-wal")).size() == 0) || interrupted;
    if (!isNew) {
        if (auto error = checkStore(path)) {
            return *error;
        }
    }

    auto connected = connect(path, SQLITE_OPEN_READWRITE);
    if (auto* error = std::get_if<StoreError>(&connected)) {
        return *error;
    }
    Connection connection{std::get<sqlite3*>(connected)};
    if (isNew) {
        if (auto error = createSchema(connection.db, path)) {
            return *error;
        }
    }
    // WAL lets other processes read while one writes; with synchronous=FULL a save that returned has
    // reached the disk, so neither a killed process nor a power cut loses it.
    const auto mode = singleValue(connection.db, "PRAGMA journal_mode = WAL");
    if (mode != "wal" || !execute(connection.db, "PRAGMA synchronous = FULL")) {
        return StoreError{QStringLiteral("%1: %2").arg(QStringLiteral("Could not open %1").arg(quoted(path)),
                                                       sqliteMessage(connection.db))};
    }
    if (auto error = addEditTimes(connection.db, path)) {
        return *error;
    }
    return std::exchange(connection.db, nullptr);
}

bool execute(sqlite3* db, const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

QString sqliteMessage(sqlite3* db) {
    return QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
}

QByteArray readOnlyUri(const QString& path) {
    return QByteArrayLiteral("file:") + QUrl::fromLocalFile(path).path(QUrl::FullyEncoded).toUtf8() +
           QByteArrayLiteral("?mode=ro&immutable=1");
}

QString quoted(const QString& path) {
    return QStringLiteral("“%1”").arg(QDir::toNativeSeparators(path));
}

} // namespace vumo::sync::sqlite
