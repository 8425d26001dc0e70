#include "VumoSync/store/SqliteFile.h"

#include "VumoKit/support/RawEnum.h"
#include "VumoSync/store/SqliteRecordStore.h"
#include "VumoSync/store/SqliteRows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sqlite3.h>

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

std::uint32_t bigEndian(const QByteArray& bytes, int offset, int size) {
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i) {
        value = (value << 8) | static_cast<std::uint8_t>(bytes[offset + i]);
    }
    return value;
}

// Checks SQLite's file header without SQLite, which would make journal files beside a foreign file
// or start recovering it.
std::optional<StoreError> checkHeader(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return StoreError{QStringLiteral("Could not read %1: %2").arg(quoted(path), file.errorString())};
    }
    const qint64 size = file.size();
    const QByteArray header = file.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0")) ||
        bigEndian(header, 68, 4) != applicationId) {
        return notAStore(path);
    }
    const std::uint32_t pageSizeField = bigEndian(header, 16, 2);
    const qint64 pageSize = pageSizeField == 1 ? 65536 : pageSizeField;
    const std::uint32_t changeCounter = bigEndian(header, 24, 4);
    const qint64 pageCount = bigEndian(header, 28, 4);
    const std::uint32_t pageCountValidFor = bigEndian(header, 92, 4);
    const bool pageCountValid = pageCountValidFor == changeCounter;
    // While a write-ahead log lies beside the file (a process has it open, or was killed amid a
    // checkpoint), pages the header counts may still be only in the log.
    const bool complete = !QFileInfo::exists(path + QStringLiteral("-wal"));
    if (pageSize < 512 ||
        (complete && (size < pageSize || (pageCountValid && size < pageCount * pageSize)))) {
        return StoreError{
            QStringLiteral("%1 is damaged: the file is shorter than the records it should hold.")
                .arg(quoted(path))};
    }
    return std::nullopt;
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

// Reads the store's version without writing anything, not even journal files beside it: from a copy
// in memory when no process has the store open (no "-wal" file), else on a read-only connection.
std::optional<StoreError> checkVersion(const QString& path) {
    QByteArray copy;
    const bool inUse = QFileInfo::exists(path + QStringLiteral("-wal"));
    if (!inUse) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            return StoreError{QStringLiteral("Could not read %1: %2").arg(quoted(path), file.errorString())};
        }
        copy = file.readAll();
        // Read the copy as a rollback-journal file: in memory there is no write-ahead log to consult.
        copy[18] = 1;
        copy[19] = 1;
    }
    auto connected = inUse ? connect(path, SQLITE_OPEN_READONLY)
                           : connect(QStringLiteral(":memory:"), SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY);
    if (auto* error = std::get_if<StoreError>(&connected)) {
        return *error;
    }
    const Connection connection{std::get<sqlite3*>(connected)};
    if (!inUse && sqlite3_deserialize(connection.db, "main", reinterpret_cast<unsigned char*>(copy.data()),
                                      copy.size(), copy.size(), SQLITE_DESERIALIZE_READONLY) != SQLITE_OK) {
        return StoreError{
            QStringLiteral("Could not read %1: %2").arg(quoted(path), sqliteMessage(connection.db))};
    }
    const auto stored = singleValue(connection.db, "SELECT value FROM Metadata WHERE key = 'schemaVersion'");
    if (!stored) {
        const int code = sqlite3_errcode(connection.db);
        if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) {
            return StoreError{
                QStringLiteral("%1 is damaged: %2").arg(quoted(path), sqliteMessage(connection.db))};
        }
        // Only a file without the table, or with nothing usable in it, is someone else's; a read
        // that failed (a full disk, an I/O error) says so.
        if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW && code != SQLITE_ERROR) {
            return StoreError{
                QStringLiteral("Could not read %1: %2").arg(quoted(path), sqliteMessage(connection.db))};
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
    return std::nullopt;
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
    const bool isNew = QFileInfo(path).size() == 0 || interrupted;
    if (!isNew) {
        if (auto error = checkHeader(path)) {
            return *error;
        }
        if (auto error = checkVersion(path)) {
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
    return std::exchange(connection.db, nullptr);
}

bool execute(sqlite3* db, const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

QString sqliteMessage(sqlite3* db) {
    return QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
}

QString quoted(const QString& path) {
    return QStringLiteral("“%1”").arg(QDir::toNativeSeparators(path));
}

} // namespace vumo::sync::sqlite
