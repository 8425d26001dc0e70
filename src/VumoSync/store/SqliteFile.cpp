#include "VumoSync/store/SqliteFile.h"

#include "VumoKit/support/RawEnum.h"
#include "VumoSync/store/SqliteImage.h"
#include "VumoSync/store/SqliteImageVfs.h"
#include "VumoSync/store/SqliteJournal.h"
#include "VumoSync/store/SqliteRecordStore.h"
#include "VumoSync/store/SqliteRows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace vumo::sync::sqlite {

namespace {

// Marks the file as ours in SQLite's header ("Vumo"), so a foreign database is recognised before
// anything is read from it or written to it.
constexpr std::uint32_t applicationId = 0x56756D6F;
// While the store opens, a writer that holds the file longer than this turns the opening into an
// error; an open store's saves wait far less, as they run on the main thread.
constexpr std::chrono::milliseconds busyTimeout{2000};
constexpr std::chrono::milliseconds briefTimeout{5};
constexpr std::chrono::milliseconds pollInterval{1};

// The change log as every store was made with it, up to its last column, in the words SQLite keeps in
// the file; adding a column later only appends to them.
constexpr const char* changeLogTableStart =
    "CREATE TABLE ChangeLog (sequence INTEGER PRIMARY KEY AUTOINCREMENT, operation TEXT NOT NULL, kind TEXT "
    "NOT NULL, recordName TEXT NOT NULL, fields TEXT NOT NULL, keptInstead TEXT";

std::string createSchemaSql() {
    std::string sql = "PRAGMA application_id = " + std::to_string(applicationId) +
                      ";\n"
                      "CREATE TABLE Metadata (key TEXT PRIMARY KEY NOT NULL, value ANY) STRICT;\n"
                      "INSERT INTO Metadata (key, value) VALUES ('schemaVersion', '" +
                      std::string{SqliteRecordStore::schemaVersion} + "'), ('lastStamp', 0);\n" +
                      changeLogTableStart + ") STRICT;\n";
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
template <std::chrono::milliseconds::rep timeout>
int waitWhileBusy(void*, int attempt) {
    if (attempt >= timeout / pollInterval.count()) {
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
    sqlite3_busy_handler(db, waitWhileBusy<busyTimeout.count()>, nullptr);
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

// One line for every damaged store: where it is, why when that is plain to say, and the way out.
// SQLite's own words go to the log only.
StoreError damaged(const QString& path, const QString& why = {}, const QString& detail = {}) {
    return {
        why.isEmpty()
            ? QStringLiteral("%1 is damaged. Moving it aside starts a new store.").arg(quoted(path))
            : QStringLiteral("%1 is damaged: %2. Moving it aside starts a new store.").arg(quoted(path), why),
        false, detail};
}

StoreError cutShort(const QString& path) {
    return damaged(path, QStringLiteral("it is shorter than the records it should hold"));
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
        return damaged(path, QStringLiteral("its header is malformed"));
    case ImageFault::foreignLog:
        return damaged(path, QStringLiteral("its write-ahead log does not belong to it"));
    }
    return notAStore(path);
}

// The store's file as the check reads it, through SQLite's own file layer on a connection that takes
// no locks and makes no companion files. A plain descriptor would not do: closing any descriptor of a
// file drops every POSIX lock this process holds on it, so a store this process has open elsewhere
// would lose its locks, and another program's reader would delete its live log. SQLite keeps its
// descriptor open until the process's locks on the file are gone.
struct StoreFile {
    Connection connection;
    sqlite3_file* file = nullptr;
    sqlite3_int64 size = 0;

    // Up to `amount` bytes from the start; false when the file changed while it was read.
    bool readStart(sqlite3_int64 amount, QByteArray& bytes) const {
        bytes.resize(static_cast<qsizetype>(std::min(size, amount)));
        return file->pMethods->xRead(file, bytes.data(), static_cast<int>(bytes.size()), 0) == SQLITE_OK;
    }
};

StoreResult<std::unique_ptr<StoreFile>> openStoreFile(const QString& path) {
    auto store = std::make_unique<StoreFile>();
    if (sqlite3_open_v2(readOnlyUri(path).constData(), &store->connection.db,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        return unreadable(path, sqliteMessage(store->connection.db));
    }
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(store->connection.db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        file == nullptr || file->pMethods == nullptr ||
        file->pMethods->xFileSize(file, &store->size) != SQLITE_OK) {
        return unreadable(path, sqliteMessage(store->connection.db));
    }
    store->file = file;
    return store;
}

// Whether a file without SQLite's header still holds the schema of our store on its first pages:
// then it is one of ours whose header was overwritten, not someone else's file.
bool holdsOurSchema(const StoreFile& store) {
    constexpr sqlite3_int64 firstPages = 64 * 1024;
    QByteArray start;
    return store.readStart(firstPages, start) && start.contains(changeLogTableStart);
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

// The damage or failure behind a query on `db` that answered nothing.
StoreError failedRead(sqlite3* db, const QString& path) {
    const int code = sqlite3_errcode(db);
    if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) {
        return damaged(path, {}, sqliteMessage(db));
    }
    return unreadable(path, sqliteMessage(db));
}

// Columns that opening adds to stores made before them (addColumns), so not yet there to check.
bool addedLater(std::string_view column) {
    return column == "lineHistory";
}

// Every table and column this version reads and writes must be there: a store changed by hand
// would otherwise take input and lose it, or read a column's quoted name back as its value. Names
// are compared as SQLite compares them, without case.
std::optional<StoreError> checkTables(sqlite3* db, const QString& path) {
    struct Needed {
        std::string table;
        std::vector<std::string_view> columns;
    };
    // The change log's editedAt is not among them: opening adds it to stores made before it.
    std::vector<Needed> needed{
        {"Metadata", {"key", "value"}},
        {"ChangeLog", {"sequence", "operation", "kind", "recordName", "fields", "keptInstead"}},
    };
    for (const RecordKind kind : kit::allCases<RecordKind>()) {
        auto columns = columnNames(kind);
        std::erase_if(columns, [](std::string_view column) { return addedLater(column); });
        needed.push_back({std::string{kit::rawValue(kind)}, columns});
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT lower(p.name) FROM sqlite_schema AS s, pragma_table_info(s.name) AS p "
                           "WHERE s.type = 'table' AND s.name = ?1 COLLATE NOCASE",
                           -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return failedRead(db, path);
    }
    const auto lowered = [](std::string_view name) {
        return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toLower();
    };
    std::optional<StoreError> fault;
    for (const Needed& table : needed) {
        sqlite3_reset(statement);
        bindText(statement, 1, table.table);
        QSet<QString> present;
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            present.insert(lowered(columnText(statement, 0)));
        }
        if (rc != SQLITE_DONE) {
            fault = failedRead(db, path);
            break;
        }
        const QString tableName = QString::fromStdString(table.table);
        if (present.isEmpty()) {
            fault = damaged(path, QStringLiteral("it has no table “%1”").arg(tableName));
            break;
        }
        const auto missing =
            std::find_if(table.columns.begin(), table.columns.end(),
                         [&](std::string_view column) { return !present.contains(lowered(column)); });
        if (missing != table.columns.end()) {
            fault = damaged(
                path, QStringLiteral("its table “%1” has no column “%2”")
                          .arg(tableName,
                               QString::fromUtf8(missing->data(), static_cast<qsizetype>(missing->size()))));
            break;
        }
    }
    sqlite3_finalize(statement);
    return fault;
}

// Checks the database the store's file and log make together, read where its pages lie: its version,
// its tables, then SQLite's own structural check of every page. Nothing of the real files is opened
// for writing, and nothing is copied whole into memory.
std::optional<StoreError> checkImage(const ImageSource& source, const QString& path) {
    const Connection connection{openImage(source)};
    if (!connection.db) {
        return unreadable(path, sqliteMessage(nullptr));
    }
    const auto stored = singleValue(connection.db, "SELECT value FROM Metadata WHERE key = 'schemaVersion'");
    if (!stored) {
        const int code = sqlite3_errcode(connection.db);
        // Only a file without the table, or with nothing usable in it, is someone else's; a read
        // that failed (out of memory) says so.
        if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW && code != SQLITE_ERROR) {
            return failedRead(connection.db, path);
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
    if (auto fault = checkTables(connection.db, path)) {
        return fault;
    }
    const auto verdict = singleValue(connection.db, "PRAGMA quick_check(1)");
    if (!verdict) {
        return failedRead(connection.db, path);
    }
    if (*verdict != "ok") {
        return damaged(path, {}, QString::fromStdString(*verdict));
    }
    return std::nullopt;
}

// Judges one reading of the store's file with its log.
std::optional<StoreError> judge(const StoreFile& store, const QByteArray& log, const QString& path) {
    if (store.size == 0) {
        // An empty file beside a log has lost the pages the log was written over.
        return log.isEmpty() ? std::nullopt : std::optional{cutShort(path)};
    }
    constexpr sqlite3_int64 headerSize = 100;
    QByteArray head;
    if (!store.readStart(headerSize, head)) {
        return unreadable(path, QStringLiteral("the file changed while it was read."));
    }
    const auto header = readHeader(head);
    if (const auto* fault = std::get_if<ImageFault>(&header)) {
        if (*fault == ImageFault::notSqlite && holdsOurSchema(store)) {
            return damaged(path, QStringLiteral("its header is overwritten"));
        }
        return faultError(*fault, path);
    }
    if (std::get<SqliteHeader>(header).applicationId != applicationId) {
        return notAStore(path);
    }
    auto plan = planImage(head, store.size, log);
    if (const auto* fault = std::get_if<ImageFault>(&plan)) {
        return faultError(*fault, path);
    }
    const ImageSource source{store.file, &log, std::get<ImagePlan>(std::move(plan))};
    return checkImage(source, path);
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
        auto file = openStoreFile(path);
        if (auto* error = std::get_if<StoreError>(&file)) {
            return *error;
        }
        verdict = judge(*std::get<std::unique_ptr<StoreFile>>(file), std::get<QByteArray>(log), path);
        if (!verdict ||
            (FileStamp(path) == fileBefore && FileStamp(path + QStringLiteral("-wal")) == logBefore)) {
            return verdict;
        }
    }
    return verdict;
}

// Lets SQLite play the journal beside the store back, as it does at the first read.
std::optional<StoreError> playBackJournal(const QString& path) {
    auto connected = connect(path, SQLITE_OPEN_READWRITE);
    if (auto* error = std::get_if<StoreError>(&connected)) {
        return *error;
    }
    Connection connection{std::get<sqlite3*>(connected)};
    if (!singleValue(connection.db, "SELECT count(*) FROM sqlite_schema")) {
        return StoreError{
            QStringLiteral("Could not open %1: %2").arg(quoted(path), sqliteMessage(connection.db))};
    }
    return std::nullopt;
}

// Whether the file, read as it is, holds a record or a change of the user's. A journal that would
// empty the file belongs to it only when it holds none: the first setup writes the schema alone. A file
// that cannot be read holds nothing readable either, as one a killed setup wrote in part.
bool holdsRecords(const QString& path) {
    Connection connection;
    if (sqlite3_open_v2(readOnlyUri(path).constData(), &connection.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                        nullptr) != SQLITE_OK) {
        return false;
    }
    std::vector<std::string> tables{"ChangeLog"};
    for (const RecordKind kind : kit::allCases<RecordKind>()) {
        tables.emplace_back(kit::rawValue(kind));
    }
    return std::any_of(tables.begin(), tables.end(), [&](const std::string& table) {
        const std::string sql = "SELECT 1 FROM \"" + table + "\" LIMIT 1";
        return singleValue(connection.db, sql.c_str()) == "1";
    });
}

// Whether the file's header says it is in WAL mode, as every store says from its first finished
// opening on.
bool inWalMode(const QString& path) {
    const auto file = openStoreFile(path);
    const auto* store = std::get_if<std::unique_ptr<StoreFile>>(&file);
    QByteArray head;
    constexpr qsizetype walVersion = 2;
    return store && (*store)->readStart(20, head) && head.size() == 20 && head[18] == walVersion;
}

// Adds `column` to `table` of a store made before it had one; the rows it holds stay without a value.
// Older versions of Vumo name the columns they read and write, so they keep using the store and leave
// the column be.
std::optional<StoreError> addColumn(sqlite3* db, const QString& path, const std::string& table,
                                    const std::string& column, const std::string& declaration) {
    const std::string count =
        "SELECT count(*) FROM pragma_table_info('" + table + "') WHERE name = '" + column + "'";
    const auto present = [&] { return singleValue(db, count.c_str()) == "1"; };
    // Another process may add it at the same moment.
    if (present() || execute(db, "ALTER TABLE " + table + " ADD COLUMN " + column + " " + declaration)) {
        return std::nullopt;
    }
    const QString why = sqliteMessage(db);
    if (present()) {
        return std::nullopt;
    }
    return StoreError{QStringLiteral("Could not set up %1: %2").arg(quoted(path), why)};
}

// Trimming the change log on each save of an update reads the record's earlier entries: without an
// index on the record's name that reads the whole log. Stores made before it get it at their next
// opening; older versions of Vumo leave it be, and SQLite keeps it up to date for them. Only speed
// hangs on it: a store another process holds too long to add it now opens without it, and gets it at
// a later opening.
void indexChangeLog(sqlite3* db) {
    execute(db, "CREATE INDEX IF NOT EXISTS ChangeLogByRecord ON ChangeLog (recordName)");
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
    // A process killed while it turned the new store to WAL leaves its journal: played back, the
    // store is as the schema's writing left it, and it is turned again below.
    if (journalEffect(path) == JournalEffect::changesFile && undoesTurnToWal(path)) {
        if (auto error = playBackJournal(path)) {
            return *error;
        }
    }
    // An empty file is one this or another process has only just made. A journal that empties the
    // file again is left by a process killed while it wrote the schema: SQLite rolls it back on
    // opening, and the schema is written again.
    const JournalEffect journal = journalEffect(path);
    const bool logEmpty = QFileInfo(path + QStringLiteral("-wal")).size() == 0;
    const bool isNew = logEmpty && (QFileInfo(path).size() == 0 || (journal == JournalEffect::emptiesFile &&
                                                                    !inWalMode(path) && !holdsRecords(path)));
    if (!isNew) {
        if (auto error = checkStore(path)) {
            return *error;
        }
        // A finished store writes no rollback journal: one beside it is not its own, and SQLite
        // would play it back into the store.
        if (journal != JournalEffect::none) {
            return StoreError{QStringLiteral("%1 lies beside %2 and would %3. Moving the journal aside opens "
                                             "the store as it is.")
                                  .arg(quoted(path + QStringLiteral("-journal")), quoted(path),
                                       journal == JournalEffect::emptiesFile
                                           ? QStringLiteral("empty it")
                                           : QStringLiteral("overwrite parts of it"))};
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
    // Changes in the log carry the time they were made, and revisions where their lines came from;
    // earlier entries and revisions stay without.
    if (auto error = addColumn(connection.db, path, "ChangeLog", "editedAt", "REAL")) {
        return *error;
    }
    if (auto error = addColumn(connection.db, path, "SyncedNoteRevision", "lineHistory", "TEXT")) {
        return *error;
    }
    indexChangeLog(connection.db);
    return std::exchange(connection.db, nullptr);
}

void waitBrieflyWhileBusy(sqlite3* db) {
    sqlite3_busy_handler(db, waitWhileBusy<briefTimeout.count()>, nullptr);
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
