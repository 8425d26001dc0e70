#include "VumoSync/store/SqliteRecordStore.h"

#include "VumoKit/support/RawEnum.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include <sqlite3.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace vumo::sync {

namespace {

using namespace std::string_view_literals;

// Marks the file as ours in SQLite's header ("Vumo"), so a foreign database is recognised before
// anything is read from it or written to it.
constexpr std::uint32_t applicationId = 0x56756D6F;
// A writer that holds the file longer than this turns a save into an error.
constexpr int busyTimeoutMs = 2000;

// ---- The columns of each kind ----------------------------------------------------------------------

template <typename F, typename T>
struct Column {
    std::string_view name;
    T F::*member;
};

template <typename F>
struct Table;

template <>
struct Table<TodoFields> {
    static constexpr std::tuple columns{
        Column{"uuid"sv, &TodoFields::uuid},           Column{"title"sv, &TodoFields::title},
        Column{"isDone"sv, &TodoFields::isDone},       Column{"isFavorite"sv, &TodoFields::isFavorite},
        Column{"createdAt"sv, &TodoFields::createdAt}, Column{"completedAt"sv, &TodoFields::completedAt},
        Column{"sortIndex"sv, &TodoFields::sortIndex}, Column{"deviceID"sv, &TodoFields::deviceID},
    };
};

template <>
struct Table<NoteFields> {
    static constexpr std::tuple columns{
        Column{"uuid"sv, &NoteFields::uuid},
        Column{"title"sv, &NoteFields::title},
        Column{"updatedAt"sv, &NoteFields::updatedAt},
    };
};

template <>
struct Table<NoteRevisionFields> {
    static constexpr std::tuple columns{
        Column{"uuid"sv, &NoteRevisionFields::uuid},
        Column{"text"sv, &NoteRevisionFields::text},
        Column{"editedAt"sv, &NoteRevisionFields::editedAt},
        Column{"deviceID"sv, &NoteRevisionFields::deviceID},
        Column{"note"sv, &NoteRevisionFields::note},
    };
};

template <>
struct Table<TimerFields> {
    static constexpr std::tuple columns{
        Column{"uuid"sv, &TimerFields::uuid},
        Column{"label"sv, &TimerFields::label},
        Column{"total"sv, &TimerFields::total},
        Column{"sortIndex"sv, &TimerFields::sortIndex},
    };
};

template <>
struct Table<ShortcutFields> {
    static constexpr std::tuple columns{
        Column{"uuid"sv, &ShortcutFields::uuid},
        Column{"shortcutName"sv, &ShortcutFields::shortcutName},
        Column{"customName"sv, &ShortcutFields::customName},
        Column{"symbol"sv, &ShortcutFields::symbol},
        Column{"textInput"sv, &ShortcutFields::textInput},
        Column{"sortIndex"sv, &ShortcutFields::sortIndex},
    };
};

// Calls fn(std::type_identity<F>{}) with the fields type of `kind`.
template <std::size_t I = 0, typename Fn>
decltype(auto) withFieldsOf(RecordKind kind, Fn&& fn) {
    using F = std::variant_alternative_t<I, RecordFields>;
    if constexpr (I + 1 < std::variant_size_v<RecordFields>) {
        if (F::kind != kind) {
            return withFieldsOf<I + 1>(kind, std::forward<Fn>(fn));
        }
    }
    return fn(std::type_identity<F>{});
}

template <typename F, typename Fn>
void forEachColumn(Fn&& fn) {
    std::apply([&](const auto&... column) { (fn(column), ...); }, Table<F>::columns);
}

std::string tableName(RecordKind kind) {
    return std::string{kit::rawValue(kind)};
}

// ---- Values in columns -------------------------------------------------------------------------------

// Dates are stored as seconds since 2001-01-01 UTC, optionals as NULL, booleans as 0/1.
constexpr std::string_view declaration(std::type_identity<kit::Uuid>) {
    return "TEXT NOT NULL";
}
constexpr std::string_view declaration(std::type_identity<QString>) {
    return "TEXT NOT NULL";
}
constexpr std::string_view declaration(std::type_identity<bool>) {
    return "INTEGER NOT NULL";
}
constexpr std::string_view declaration(std::type_identity<std::int64_t>) {
    return "INTEGER NOT NULL";
}
constexpr std::string_view declaration(std::type_identity<double>) {
    return "REAL NOT NULL";
}
constexpr std::string_view declaration(std::type_identity<kit::Date>) {
    return "REAL NOT NULL";
}
constexpr std::string_view declaration(std::type_identity<std::optional<kit::Uuid>>) {
    return "TEXT";
}
constexpr std::string_view declaration(std::type_identity<std::optional<QString>>) {
    return "TEXT";
}
constexpr std::string_view declaration(std::type_identity<std::optional<kit::Date>>) {
    return "REAL";
}

int bindText(sqlite3_stmt* statement, int index, std::string_view text) {
    return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}
int bind(sqlite3_stmt* s, int i, const kit::Uuid& value) {
    return bindText(s, i, value.toString());
}
int bind(sqlite3_stmt* s, int i, const QString& value) {
    const QByteArray utf8 = value.toUtf8();
    return bindText(s, i, std::string_view{utf8.constData(), static_cast<std::size_t>(utf8.size())});
}
int bind(sqlite3_stmt* s, int i, bool value) {
    return sqlite3_bind_int(s, i, value ? 1 : 0);
}
int bind(sqlite3_stmt* s, int i, std::int64_t value) {
    return sqlite3_bind_int64(s, i, value);
}
int bind(sqlite3_stmt* s, int i, double value) {
    return sqlite3_bind_double(s, i, value);
}
int bind(sqlite3_stmt* s, int i, kit::Date value) {
    return bind(s, i, value.secondsSinceReferenceDate());
}
template <typename T>
int bind(sqlite3_stmt* s, int i, const std::optional<T>& value) {
    return value ? bind(s, i, *value) : sqlite3_bind_null(s, i);
}

std::string_view columnText(sqlite3_stmt* s, int i) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    return text ? std::string_view{text, static_cast<std::size_t>(sqlite3_column_bytes(s, i))}
                : std::string_view{};
}

// Each read answers whether the column held a value of the right type; a file changed by hand may not.
bool read(sqlite3_stmt* s, int i, kit::Uuid& value) {
    if (sqlite3_column_type(s, i) != SQLITE_TEXT) {
        return false;
    }
    const auto parsed = kit::Uuid::fromString(columnText(s, i));
    if (parsed) {
        value = *parsed;
    }
    return parsed.has_value();
}
bool read(sqlite3_stmt* s, int i, QString& value) {
    if (sqlite3_column_type(s, i) != SQLITE_TEXT) {
        return false;
    }
    const std::string_view text = columnText(s, i);
    value = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    return true;
}
bool read(sqlite3_stmt* s, int i, std::int64_t& value) {
    if (sqlite3_column_type(s, i) != SQLITE_INTEGER) {
        return false;
    }
    value = sqlite3_column_int64(s, i);
    return true;
}
bool read(sqlite3_stmt* s, int i, bool& value) {
    std::int64_t number = 0;
    if (!read(s, i, number) || (number != 0 && number != 1)) {
        return false;
    }
    value = number == 1;
    return true;
}
bool read(sqlite3_stmt* s, int i, double& value) {
    const int type = sqlite3_column_type(s, i);
    if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) {
        return false;
    }
    value = sqlite3_column_double(s, i);
    return true;
}
bool read(sqlite3_stmt* s, int i, kit::Date& value) {
    double seconds = 0;
    if (!read(s, i, seconds)) {
        return false;
    }
    value = kit::Date::fromSecondsSinceReferenceDate(seconds);
    return true;
}
template <typename T>
bool read(sqlite3_stmt* s, int i, std::optional<T>& value) {
    if (sqlite3_column_type(s, i) == SQLITE_NULL) {
        value.reset();
        return true;
    }
    T inner{};
    if (!read(s, i, inner)) {
        return false;
    }
    value = std::move(inner);
    return true;
}

// Binds the attributes from parameter `first` on, in declaration order.
template <typename F>
int bindFields(sqlite3_stmt* statement, int first, const F& fields) {
    int rc = SQLITE_OK;
    int index = first;
    forEachColumn<F>([&](const auto& column) {
        if (rc == SQLITE_OK) {
            rc = bind(statement, index++, fields.*column.member);
        }
    });
    return rc;
}

// The attributes from result column `first` on; the name of the first malformed column otherwise.
template <typename F>
std::variant<F, std::string_view> readFields(sqlite3_stmt* statement, int first) {
    F fields;
    std::string_view malformed;
    int index = first;
    forEachColumn<F>([&](const auto& column) {
        if (malformed.empty() && !read(statement, index++, fields.*column.member)) {
            malformed = column.name;
        }
    });
    if (!malformed.empty()) {
        return malformed;
    }
    return fields;
}

// ---- Statements --------------------------------------------------------------------------------------

template <typename F>
std::string columnList() {
    std::string list;
    forEachColumn<F>([&](const auto& column) {
        list += ", \"";
        list += column.name;
        list += '"';
    });
    return list;
}

template <typename F>
std::string createTableSql() {
    const std::string table = tableName(F::kind);
    std::string sql =
        "CREATE TABLE \"" + table + "\" (recordName TEXT PRIMARY KEY NOT NULL, stamp INTEGER NOT NULL";
    forEachColumn<F>([&](const auto& column) {
        using T = std::remove_cvref_t<decltype(std::declval<F>().*column.member)>;
        sql += ", \"";
        sql += column.name;
        sql += "\" ";
        sql += declaration(std::type_identity<T>{});
    });
    sql += ") STRICT;\n";
    // Fetches read in (stamp, name) order and look rows up by uuid, which several rows may share.
    sql += "CREATE INDEX \"" + table + "_order\" ON \"" + table + "\" (stamp, recordName);\n";
    sql += "CREATE INDEX \"" + table + "_uuid\" ON \"" + table + "\" (uuid);\n";
    return sql;
}

template <typename F>
std::string insertSql() {
    std::string sql =
        "INSERT INTO \"" + tableName(F::kind) + "\" (recordName, stamp" + columnList<F>() + ") VALUES (?, ?";
    forEachColumn<F>([&](const auto&) { sql += ", ?"; });
    return sql + ")";
}

template <typename F>
std::string updateSql() {
    std::string sql = "UPDATE \"" + tableName(F::kind) + "\" SET ";
    bool first = true;
    forEachColumn<F>([&](const auto& column) {
        sql += first ? "\"" : ", \"";
        sql += column.name;
        sql += "\" = ?";
        first = false;
    });
    return sql + " WHERE recordName = ?";
}

template <typename F>
std::string selectSql(bool byUuid) {
    return "SELECT recordName, stamp" + columnList<F>() + " FROM \"" + tableName(F::kind) + "\"" +
           (byUuid ? " WHERE uuid = ?" : "") + " ORDER BY stamp, recordName";
}

std::string deleteSql(RecordKind kind) {
    return "DELETE FROM \"" + tableName(kind) + "\" WHERE recordName = ?";
}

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
        sql += withFieldsOf(kind, []<typename F>(std::type_identity<F>) { return createTableSql<F>(); });
    }
    return sql;
}

constexpr std::array operationNames{
    std::pair{ChangeLogEntry::Operation::insert, "insert"sv},
    std::pair{ChangeLogEntry::Operation::update, "update"sv},
    std::pair{ChangeLogEntry::Operation::remove, "delete"sv},
};

std::string joined(const std::vector<std::string>& fields) {
    std::string text;
    for (const std::string& field : fields) {
        text += text.empty() ? "" : ",";
        text += field;
    }
    return text;
}

std::vector<std::string> split(std::string_view text) {
    std::vector<std::string> fields;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        fields.emplace_back(text.substr(0, comma));
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    }
    return fields;
}

// Puts a used statement back for the next use and ends its read of the file.
struct ResetOnExit {
    sqlite3_stmt* statement;
    ~ResetOnExit() {
        if (statement) {
            sqlite3_reset(statement);
            sqlite3_clear_bindings(statement);
        }
    }
};

std::int64_t microsecondsSince1970() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

QString quoted(const QString& path) {
    return QStringLiteral("“%1”").arg(QDir::toNativeSeparators(path));
}

// ---- Opening -----------------------------------------------------------------------------------------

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
    if (pageSize < 512 || size < pageSize || (pageCountValid && size < pageCount * pageSize)) {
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

QString sqliteMessage(sqlite3* db) {
    return QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
}

// Opens `path` with SQLite; the connection is closed again on failure.
StoreResult<sqlite3*> connect(const QString& path, int flags) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr) != SQLITE_OK) {
        const QString message = sqliteMessage(db);
        sqlite3_close(db);
        return StoreError{QStringLiteral("Could not open %1: %2").arg(quoted(path), message)};
    }
    sqlite3_busy_timeout(db, busyTimeoutMs);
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

// Reads the store's version on a read-only connection, so that nothing is written to a file that
// turns out not to be ours or too new.
std::optional<StoreError> checkVersion(const QString& path) {
    auto connected = connect(path, SQLITE_OPEN_READONLY);
    if (auto* error = std::get_if<StoreError>(&connected)) {
        return *error;
    }
    const Connection connection{std::get<sqlite3*>(connected)};
    const auto stored = singleValue(connection.db, "SELECT value FROM Metadata WHERE key = 'schemaVersion'");
    if (!stored) {
        const int code = sqlite3_errcode(connection.db);
        if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) {
            return StoreError{
                QStringLiteral("%1 is damaged: %2").arg(quoted(path), sqliteMessage(connection.db))};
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

bool execute(sqlite3* db, const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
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

// ---- The store ---------------------------------------------------------------------------------------

StoreResult<std::shared_ptr<SqliteRecordStore>> SqliteRecordStore::open(const QString& path) {
    if (!QFileInfo::exists(path)) {
        if (auto error = makeFolders(QFileInfo(path).absolutePath())) {
            return *error;
        }
        if (auto error = makeFile(path)) {
            return *error;
        }
    }
    // An empty file is one this or another process has only just made.
    const bool isNew = QFileInfo(path).size() == 0;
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
    std::shared_ptr<SqliteRecordStore> store{new SqliteRecordStore(std::get<sqlite3*>(connected), path)};
    if (isNew) {
        if (auto error = createSchema(store->m_db, path)) {
            return *error;
        }
    }
    // WAL lets other processes read while one writes; with synchronous=FULL a save that returned has
    // reached the disk, so neither a killed process nor a power cut loses it.
    const auto mode = singleValue(store->m_db, "PRAGMA journal_mode = WAL");
    if (mode != "wal" || !execute(store->m_db, "PRAGMA synchronous = FULL")) {
        return store->failure(QStringLiteral("Could not open %1").arg(quoted(path)));
    }
    return store;
}

QString SqliteRecordStore::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Vumo/Vumo.store");
}

SqliteRecordStore::SqliteRecordStore(sqlite3* db, QString path) : m_db(db), m_path(std::move(path)) {}

SqliteRecordStore::~SqliteRecordStore() {
    for (const auto& [sql, statement] : m_statements) {
        sqlite3_finalize(statement);
    }
    sqlite3_close(m_db);
}

sqlite3_stmt* SqliteRecordStore::prepared(const std::string& sql) {
    if (const auto found = m_statements.find(sql); found != m_statements.end()) {
        return found->second;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(m_db, sql.c_str(), static_cast<int>(sql.size()) + 1, SQLITE_PREPARE_PERSISTENT,
                           &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    m_statements.emplace(sql, statement);
    return statement;
}

StoreError SqliteRecordStore::failure(const QString& what) const {
    return {QStringLiteral("%1: %2").arg(what, sqliteMessage(m_db))};
}

StoreResult<std::vector<StoredRow>> SqliteRecordStore::fetch(RecordKind kind, std::optional<kit::Uuid> uuid) {
    return withFieldsOf(kind, [&]<typename F>(std::type_identity<F>) -> StoreResult<std::vector<StoredRow>> {
        const QString table = QString::fromUtf8(kit::rawValue(kind));
        sqlite3_stmt* statement = prepared(selectSql<F>(uuid.has_value()));
        const ResetOnExit reset{statement};
        if (!statement || (uuid && bind(statement, 1, *uuid) != SQLITE_OK)) {
            return failure(QStringLiteral("Could not read the %1 records").arg(table));
        }
        std::vector<StoredRow> rows;
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            StoredRow row;
            auto fields = readFields<F>(statement, 2);
            const auto* malformed = std::get_if<std::string_view>(&fields);
            const std::string_view name = columnText(statement, 0);
            if (!read(statement, 0, row.name) || !read(statement, 1, row.stamp) || malformed) {
                return StoreError{
                    QStringLiteral("The %1 record “%2” in %3 is malformed (%4).")
                        .arg(table, QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())),
                             quoted(m_path),
                             malformed ? QString::fromUtf8(malformed->data(), malformed->size())
                                       : QStringLiteral("recordName, stamp"))};
            }
            row.fields = std::get<F>(std::move(fields));
            rows.push_back(std::move(row));
        }
        if (rc != SQLITE_DONE) {
            return failure(QStringLiteral("Could not read the %1 records").arg(table));
        }
        return rows;
    });
}

std::optional<StoreError> SqliteRecordStore::save(const ChangeSet& changes) {
    if (changes.isEmpty()) {
        return std::nullopt;
    }
    // IMMEDIATE takes the write lock up front, so a concurrent writer makes this wait (up to the busy
    // timeout) instead of failing halfway.
    if (!execute(m_db, "BEGIN IMMEDIATE")) {
        return failure(QStringLiteral("Could not start a save"));
    }
    auto error = writeChanges(changes);
    if (!error && !execute(m_db, "COMMIT")) {
        error = failure(QStringLiteral("Could not finish a save"));
    }
    if (error && !sqlite3_get_autocommit(m_db)) {
        execute(m_db, "ROLLBACK");
    }
    return error;
}

std::optional<StoreError> SqliteRecordStore::writeChanges(const ChangeSet& changes) {
    // Local stamps follow the clock but never repeat or fall back, across processes and restarts.
    std::optional<std::int64_t> lastStamp;
    for (const ChangeSet::Insert& insert : changes.inserts) {
        const RecordKind kind = kindOf(insert.fields);
        const QString what =
            QStringLiteral("Could not add the %1 record %2")
                .arg(QString::fromUtf8(kit::rawValue(kind)), QString::fromStdString(insert.name.toString()));
        std::int64_t stamp = 0;
        if (insert.stamp) {
            stamp = *insert.stamp;
        } else {
            if (!lastStamp) {
                sqlite3_stmt* statement = prepared("SELECT value FROM Metadata WHERE key = 'lastStamp'");
                const ResetOnExit reset{statement};
                lastStamp.emplace();
                if (!statement || sqlite3_step(statement) != SQLITE_ROW || !read(statement, 0, *lastStamp)) {
                    return failure(what);
                }
            }
            stamp = std::max(microsecondsSince1970(), *lastStamp + 1);
            lastStamp = stamp;
        }
        const bool written = std::visit(
            [&]<typename F>(const F& fields) {
                sqlite3_stmt* statement = prepared(insertSql<F>());
                const ResetOnExit reset{statement};
                return statement && bind(statement, 1, insert.name) == SQLITE_OK &&
                       bind(statement, 2, stamp) == SQLITE_OK &&
                       bindFields(statement, 3, fields) == SQLITE_OK &&
                       sqlite3_step(statement) == SQLITE_DONE;
            },
            insert.fields);
        if (!written) {
            return failure(what);
        }
        if (changes.recordChanges) {
            if (auto error = log(ChangeLogEntry::Operation::insert, kind, insert.name, {}, std::nullopt)) {
                return error;
            }
        }
    }
    if (lastStamp) {
        sqlite3_stmt* statement = prepared("UPDATE Metadata SET value = ? WHERE key = 'lastStamp'");
        const ResetOnExit reset{statement};
        if (!statement || bind(statement, 1, *lastStamp) != SQLITE_OK ||
            sqlite3_step(statement) != SQLITE_DONE) {
            return failure(QStringLiteral("Could not keep the last stamp"));
        }
    }

    for (const ChangeSet::Update& update : changes.updates) {
        const RecordKind kind = kindOf(update.fields);
        int changed = 0;
        const bool written = std::visit(
            [&]<typename F>(const F& fields) {
                sqlite3_stmt* statement = prepared(updateSql<F>());
                const ResetOnExit reset{statement};
                const int nameIndex = static_cast<int>(std::tuple_size_v<decltype(Table<F>::columns)>) + 1;
                const bool ok = statement && bindFields(statement, 1, fields) == SQLITE_OK &&
                                bind(statement, nameIndex, update.name) == SQLITE_OK &&
                                sqlite3_step(statement) == SQLITE_DONE;
                changed = ok ? sqlite3_changes(m_db) : 0;
                return ok;
            },
            update.fields);
        if (!written) {
            return failure(QStringLiteral("Could not change the %1 record %2")
                               .arg(QString::fromUtf8(kit::rawValue(kind)),
                                    QString::fromStdString(update.name.toString())));
        }
        // A row another store deleted stays deleted.
        if (changed > 0 && changes.recordChanges) {
            if (auto error = log(ChangeLogEntry::Operation::update, kind, update.name, update.changedFields,
                                 std::nullopt)) {
                return error;
            }
        }
    }

    for (const ChangeSet::Delete& remove : changes.deletes) {
        sqlite3_stmt* statement = prepared(deleteSql(remove.kind));
        const ResetOnExit reset{statement};
        if (!statement || bind(statement, 1, remove.name) != SQLITE_OK ||
            sqlite3_step(statement) != SQLITE_DONE) {
            return failure(QStringLiteral("Could not delete the %1 record %2")
                               .arg(QString::fromUtf8(kit::rawValue(remove.kind)),
                                    QString::fromStdString(remove.name.toString())));
        }
        if (sqlite3_changes(m_db) > 0 && changes.recordChanges) {
            if (auto error = log(ChangeLogEntry::Operation::remove, remove.kind, remove.name, {},
                                 remove.keptInstead)) {
                return error;
            }
        }
    }
    return std::nullopt;
}

std::optional<StoreError> SqliteRecordStore::log(ChangeLogEntry::Operation operation, RecordKind kind,
                                                 const RecordName& name,
                                                 const std::vector<std::string>& fields,
                                                 const std::optional<RecordName>& keptInstead) {
    std::string_view operationName;
    for (const auto& [value, text] : operationNames) {
        if (value == operation) {
            operationName = text;
        }
    }
    sqlite3_stmt* statement = prepared(
        "INSERT INTO ChangeLog (operation, kind, recordName, fields, keptInstead) VALUES (?, ?, ?, ?, ?)");
    const ResetOnExit reset{statement};
    if (!statement || bindText(statement, 1, operationName) != SQLITE_OK ||
        bindText(statement, 2, kit::rawValue(kind)) != SQLITE_OK || bind(statement, 3, name) != SQLITE_OK ||
        bindText(statement, 4, joined(fields)) != SQLITE_OK || bind(statement, 5, keptInstead) != SQLITE_OK ||
        sqlite3_step(statement) != SQLITE_DONE) {
        return failure(QStringLiteral("Could not record a change"));
    }
    return std::nullopt;
}

StoreResult<std::vector<ChangeLogEntry>> SqliteRecordStore::changesAfter(std::int64_t sequence) {
    sqlite3_stmt* statement =
        prepared("SELECT sequence, operation, kind, recordName, fields, keptInstead FROM ChangeLog "
                 "WHERE sequence > ? ORDER BY sequence");
    const ResetOnExit reset{statement};
    if (!statement || bind(statement, 1, sequence) != SQLITE_OK) {
        return failure(QStringLiteral("Could not read the change log"));
    }
    std::vector<ChangeLogEntry> entries;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        ChangeLogEntry entry;
        std::optional<ChangeLogEntry::Operation> operation;
        for (const auto& [value, text] : operationNames) {
            if (text == columnText(statement, 1)) {
                operation = value;
            }
        }
        const auto kind = kit::fromRawValue<RecordKind>(columnText(statement, 2));
        if (!read(statement, 0, entry.sequence) || !operation || !kind || !read(statement, 3, entry.name) ||
            sqlite3_column_type(statement, 4) != SQLITE_TEXT || !read(statement, 5, entry.keptInstead)) {
            return StoreError{QStringLiteral("The change log of %1 is malformed at entry %2.")
                                  .arg(quoted(m_path))
                                  .arg(sqlite3_column_int64(statement, 0))};
        }
        entry.operation = *operation;
        entry.kind = *kind;
        entry.fields = split(columnText(statement, 4));
        entries.push_back(std::move(entry));
    }
    if (rc != SQLITE_DONE) {
        return failure(QStringLiteral("Could not read the change log"));
    }
    return entries;
}

} // namespace vumo::sync
