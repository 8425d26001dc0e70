/*
 * Keeps records in one SQLite file through a single connection that the object owns. Reads step a
 * cached prepared statement and turn its rows into typed fields, failing as a whole at the first
 * malformed row. A save runs inside one transaction: it writes the rows, and for change sets that
 * record changes it also adds entries to ChangeLog and moves edit times forward in Metadata. A
 * mirror reads that log with changesAfter and then calls markPushed, which drops the entries it
 * has taken. Statements are shared through one cache, so a use has to end with a reset before the
 * same SQL is used again.
 */
#include "VumoSync/store/SqliteRecordStore.h"

#include "VumoKit/support/RawEnum.h"
#include "VumoSync/records/RecordAttributes.h"
#include "VumoSync/store/EditClock.h"
#include "VumoSync/store/SqliteFile.h"
#include "VumoSync/store/SqliteRows.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <set>
#include <string_view>
#include <tuple>
#include <utility>

namespace vumo::sync {

using namespace sqlite;

namespace {

using namespace std::string_view_literals;

// The texts stored in ChangeLog's operation column. log writes them and changesAfter maps them
// back, so changing one makes entries already on disk malformed. dropSupersededUpdates also spells
// 'update' out in its SQL and has to match.
constexpr std::array operationNames{
    std::pair{ChangeLogEntry::Operation::insert, "insert"sv},
    std::pair{ChangeLogEntry::Operation::update, "update"sv},
    std::pair{ChangeLogEntry::Operation::remove, "delete"sv},
};

// Packs attribute names into the single text column of a log entry, so {"a", "b"} becomes "a,b"
// and an empty list becomes empty text. Nothing is escaped: a name containing a comma would come
// back from split as two.
std::string joined(const std::vector<std::string>& fields) {
    std::string text;
    for (const std::string& field : fields) {
        text += text.empty() ? "" : ",";
        text += field;
    }
    return text;
}

// Undoes joined. For "a,b" the first round takes "a" and leaves "b"; the second finds no comma,
// takes the rest and empties the text. Empty text gives no fields at all, not one empty field. The
// results are copies, so they outlive the column text they came from.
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
    // Null when preparing failed; the destructor then does nothing. Declare the guard right after
    // prepared, so that every early return passes through it. A returned failure() is built before
    // the guard runs and still sees the error of the failed step.
    sqlite3_stmt* statement;
    ~ResetOnExit() {
        if (statement) {
            sqlite3_reset(statement);
            // A reset alone keeps the bound values. Clearing them turns the parameters to NULL, so
            // no value of one use carries over into the next.
            sqlite3_clear_bindings(statement);
        }
    }
};

// Beside the store's own keys in Metadata, so that older versions, which read only those, open the
// store as before.
std::string editSeenKey(const RecordName& name) {
    // The prefix keeps these entries apart from lastStamp, fetchedToken and pushedSequence, which
    // share the table. Deleting a record removes its key again in writeChanges.
    return "editClock." + name.toString();
}
std::string localKey(std::string_view key) {
    // With the prefix a caller's key cannot hit one of the store's own: "lastStamp" is kept as
    // "local.lastStamp".
    return "local." + std::string(key);
}

// Locks another writer holds, a full disk and failing writes can end; a broken rule does not.
bool passesLater(int code) {
    // Extended result codes carry the primary code in their low byte, so the mask covers both
    // forms: SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5, SQLITE_BUSY.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_NOMEM:
        return true;
    default:
        return false;
    }
}

// What stopped a write, in words that fit under the input; none for a rule of the store's.
QString causeInWords(int code) {
    // Lists the same codes as passesLater, so a failure that may pass always has words to show and
    // a lasting one has none. A code added to one switch belongs in the other too.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("another program is using the store");
    case SQLITE_FULL:
        return QStringLiteral("the disk is full");
    case SQLITE_IOERR:
        return QStringLiteral("the disk could not be written");
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
        return QStringLiteral("the store cannot be written");
    case SQLITE_NOMEM:
        return QStringLiteral("memory ran short");
    default:
        return {};
    }
}

// Reads the system clock, which can be set back. writeChanges therefore compares the result with
// the last stamp before using it.
std::int64_t microsecondsSince1970() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace

StoreResult<std::shared_ptr<SqliteRecordStore>> SqliteRecordStore::open(const QString& path) {
    auto connected = openFile(path);
    if (auto* error = std::get_if<StoreError>(&connected)) {
        return *error;
    }
    // The constructor is private, so std::make_shared could not call it. From here on the new
    // object owns the connection.
    return std::shared_ptr<SqliteRecordStore>{new SqliteRecordStore(std::get<sqlite3*>(connected), path)};
}

// Takes over `db`, which the destructor closes. The path serves only to name the file in error
// messages.
SqliteRecordStore::SqliteRecordStore(sqlite3* db, QString path) : m_db(db), m_path(std::move(path)) {}

void SqliteRecordStore::waitBrieflyForLocks() {
    waitBrieflyWhileBusy(m_db);
}

SqliteRecordStore::~SqliteRecordStore() {
    // Statements go first: sqlite3_close refuses with SQLITE_BUSY and leaves the connection open
    // while one of them is not finalized.
    for (const auto& [sql, statement] : m_statements) {
        sqlite3_finalize(statement);
    }
    sqlite3_close(m_db);
}

// The cache is keyed by the exact SQL text, so equal texts share one statement: timed and
// localValue both get the same one for their Metadata lookup. Two uses of one text must not
// overlap, since the inner one would reset the outer. Returns null when SQLite rejects the SQL;
// that is not cached, so the next call tries again. The cache keeps ownership, and callers only
// reset what they get.
sqlite3_stmt* SqliteRecordStore::prepared(const std::string& sql) {
    if (const auto found = m_statements.find(sql); found != m_statements.end()) {
        return found->second;
    }
    sqlite3_stmt* statement = nullptr;
    // The length includes the terminating zero, which spares SQLite a copy of the text. The
    // persistent flag tells it that the statement will be kept for long and used often.
    if (sqlite3_prepare_v3(m_db, sql.c_str(), static_cast<int>(sql.size()) + 1, SQLITE_PREPARE_PERSISTENT,
                           &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    m_statements.emplace(sql, statement);
    return statement;
}

// Reads the error of the connection's latest call, so it has to run before any other SQLite call
// on m_db, a ROLLBACK included.
StoreError SqliteRecordStore::failure(const QString& what) const {
    const int code = sqlite3_errcode(m_db);
    return {
        QStringLiteral("%1: %2").arg(what, sqliteMessage(m_db)), passesLater(code), {}, causeInWords(code)};
}

// Expects the name in column 0, the stamp in column 1 and the attributes of F from column 2 on,
// the order the select statements must deliver. The statement has to stand on a row. A bad
// attribute is reported in preference to a bad name or stamp when both occur.
template <typename F>
StoreResult<StoredRow> SqliteRecordStore::readRow(sqlite3_stmt* statement) const {
    StoredRow row;
    auto fields = readFields<F>(statement, 2);
    const auto* malformed = std::get_if<std::string_view>(&fields);
    // Taken as raw text so that the message can quote even a name that read() rejects.
    const std::string_view name = columnText(statement, 0);
    if (!read(statement, 0, row.name) || !read(statement, 1, row.stamp) || malformed) {
        return StoreError{QStringLiteral("The %1 record “%2” in %3 is malformed (%4).")
                              .arg(QString::fromUtf8(kit::rawValue(F::kind)),
                                   QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())),
                                   quoted(m_path),
                                   malformed ? QString::fromUtf8(malformed->data(), malformed->size())
                                             : QStringLiteral("recordName, stamp"))};
    }
    row.fields = std::get<F>(std::move(fields));
    return row;
}

// withFieldsOf turns the kind known at run time into the field type F that readRow needs at
// compile time. Without a uuid no parameter is bound. No matching row gives an empty vector, while
// a single malformed row fails the whole fetch.
StoreResult<std::vector<StoredRow>> SqliteRecordStore::fetch(RecordKind kind, std::optional<kit::Uuid> uuid) {
    return withFieldsOf(kind, [&]<typename F>(std::type_identity<F>) -> StoreResult<std::vector<StoredRow>> {
        const QString table = QString::fromUtf8(kit::rawValue(kind));
        sqlite3_stmt* statement = prepared(selectSql(kind, uuid.has_value()));
        const ResetOnExit reset{statement};
        if (!statement || (uuid && bind(statement, 1, *uuid) != SQLITE_OK)) {
            return failure(QStringLiteral("Could not read the %1 records").arg(table));
        }
        std::vector<StoredRow> rows;
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            auto row = readRow<F>(statement);
            if (auto* error = std::get_if<StoreError>(&row)) {
                return *error;
            }
            rows.push_back(std::get<StoredRow>(std::move(row)));
        }
        // The loop also ends on an error. Without this check, a read broken off halfway would pass
        // for a complete but shorter result.
        if (rc != SQLITE_DONE) {
            return failure(QStringLiteral("Could not read the %1 records").arg(table));
        }
        return rows;
    });
}

// Steps the statement once, so it looks at one row at most. No such record is a success holding
// nullopt, distinct from a StoreError.
StoreResult<std::optional<StoredRow>> SqliteRecordStore::fetchNamed(RecordKind kind, const RecordName& name) {
    return withFieldsOf(
        kind, [&]<typename F>(std::type_identity<F>) -> StoreResult<std::optional<StoredRow>> {
            const QString what =
                QStringLiteral("Could not read the %1 record %2")
                    .arg(QString::fromUtf8(kit::rawValue(kind)), QString::fromStdString(name.toString()));
            sqlite3_stmt* statement = prepared(selectNamedSql(kind));
            const ResetOnExit reset{statement};
            if (!statement || bind(statement, 1, name) != SQLITE_OK) {
                return failure(what);
            }
            const int rc = sqlite3_step(statement);
            if (rc == SQLITE_DONE) {
                return std::nullopt;
            }
            if (rc != SQLITE_ROW) {
                return failure(what);
            }
            auto row = readRow<F>(statement);
            if (auto* error = std::get_if<StoreError>(&row)) {
                return *error;
            }
            return std::optional(std::get<StoredRow>(std::move(row)));
        });
}

// Applies the change set entirely or not at all. An empty one returns before the write lock is
// asked for, so it succeeds even while another process holds the file.
std::optional<StoreError> SqliteRecordStore::save(const ChangeSet& changes) {
    if (changes.isEmpty()) {
        return std::nullopt;
    }
    // IMMEDIATE takes the write lock up front, so a concurrent writer makes this wait (up to the busy
    // timeout) or fail before anything is written, instead of failing halfway.
    if (!execute(m_db, "BEGIN IMMEDIATE")) {
        return failure(QStringLiteral("Could not start a save"));
    }
    auto error = writeChanges(changes);
    if (!error && !execute(m_db, "COMMIT")) {
        error = failure(QStringLiteral("Could not finish a save"));
    }
    // After some errors, such as a full disk, SQLite may have rolled back by itself; autocommit is
    // then on again and a ROLLBACK would only fail. A COMMIT that finds the file busy leaves the
    // transaction open, and it must be ended here or the next BEGIN fails. The error was built
    // beforehand, so the rollback cannot replace its code.
    if (error && !sqlite3_get_autocommit(m_db)) {
        execute(m_db, "ROLLBACK");
    }
    return error;
}

// Needs the transaction that save opens: it returns at the first failure and leaves earlier writes
// for save to roll back. The order is inserts, updates, deletes, edit times seen, then the token.
std::optional<StoreError> SqliteRecordStore::writeChanges(const ChangeSet& changes) {
    // Local stamps follow the clock but never repeat or fall back, across processes and restarts.
    std::optional<std::int64_t> lastStamp;
    for (const ChangeSet::Insert& insert : changes.inserts) {
        const RecordKind kind = kindOf(insert.fields);
        const QString what =
            QStringLiteral("Could not add the %1 record %2")
                .arg(QString::fromUtf8(kit::rawValue(kind)), QString::fromStdString(insert.name.toString()));
        std::int64_t stamp = 0;
        // A stamp that comes with the insert is stored as it is and does not move lastStamp; only
        // stamps made here do.
        if (insert.stamp) {
            stamp = *insert.stamp;
        } else {
            // Read once per change set, at the first insert that needs a stamp. The write lock is
            // already held, so no other process can hand out the same stamps before the commit.
            if (!lastStamp) {
                sqlite3_stmt* statement = prepared("SELECT value FROM Metadata WHERE key = 'lastStamp'");
                const ResetOnExit reset{statement};
                lastStamp.emplace();
                if (!statement || sqlite3_step(statement) != SQLITE_ROW || !read(statement, 0, *lastStamp)) {
                    return failure(what);
                }
            }
            // With a last stamp of 1000 and a clock set back to 990 this gives 1001, and the next
            // insert gets 1002. Once the clock reads 2000, the stamp is 2000 again.
            stamp = std::max(microsecondsSince1970(), *lastStamp + 1);
            lastStamp = stamp;
        }
        const bool written = std::visit(
            [&]<typename F>(const F& fields) {
                sqlite3_stmt* statement = prepared(insertSql(F::kind));
                const ResetOnExit reset{statement};
                // The chain stops at the first call that fails, so failure() below reports that
                // call's error. The name is parameter 1, the stamp 2, and the attributes follow
                // from 3.
                return statement && bind(statement, 1, insert.name) == SQLITE_OK &&
                       bind(statement, 2, stamp) == SQLITE_OK &&
                       bindFields(statement, 3, fields) == SQLITE_OK &&
                       sqlite3_step(statement) == SQLITE_DONE;
            },
            insert.fields);
        if (!written) {
            return failure(what);
        }
        // Without recordChanges the row is written but gets no log entry, and the insert's edit
        // time is not looked at. Edit times for such sets can come through editsSeen instead.
        if (changes.recordChanges) {
            auto editedAt = timed(insert.name, insert.editedAt);
            if (auto* error = std::get_if<StoreError>(&editedAt)) {
                return *error;
            }
            if (auto error = log(ChangeLogEntry::Operation::insert, kind, insert.name, {}, std::nullopt,
                                 std::get<0>(editedAt))) {
                return error;
            }
        }
    }
    // One write is enough for all inserts, since each stamp made is higher than the one before.
    // Skipped when every insert brought its own.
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
        const auto names = attributeNames(kind);
        // Checks the names before any SQL is built from them. An unknown one fails the whole save,
        // and the message says which.
        for (const std::string& field : update.changedFields) {
            if (std::find(names.begin(), names.end(), field) == names.end()) {
                return StoreError{QStringLiteral("The %1 record %2 has no attribute “%3”.")
                                      .arg(QString::fromUtf8(kit::rawValue(kind)),
                                           QString::fromStdString(update.name.toString()),
                                           QString::fromStdString(field))};
            }
        }
        int changed = 0;
        const bool written = std::visit(
            [&]<typename F>(const F& fields) {
                // Only the changed attributes: another writer's values in the others survive.
                sqlite3_stmt* statement = prepared(updateSql(F::kind, update.changedFields));
                const ResetOnExit reset{statement};
                const std::set<std::string_view> assigned(update.changedFields.begin(),
                                                          update.changedFields.end());
                // The changed attributes take the first parameters and the name the one after:
                // with two of them the name is parameter 3. The set counts a repeated name once,
                // so the index follows the number of distinct names.
                const int nameIndex = static_cast<int>(assigned.size()) + 1;
                const bool ok = statement && bindNamedFields(statement, 1, fields, assigned) == SQLITE_OK &&
                                bind(statement, nameIndex, update.name) == SQLITE_OK &&
                                sqlite3_step(statement) == SQLITE_DONE;
                // Has to be read right after the step, because the next write replaces the count.
                // SQLite counts a matched row even when its values stay the same, so 0 means that
                // no row has this name.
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
            // Runs before log, so that the entry carries the adjusted time and not the one passed
            // in.
            auto editedAt = timed(update.name, update.editedAt);
            if (auto* error = std::get_if<StoreError>(&editedAt)) {
                return *error;
            }
            if (auto error = log(ChangeLogEntry::Operation::update, kind, update.name, update.changedFields,
                                 std::nullopt, std::get<0>(editedAt))) {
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
        // Kept in a variable before log runs, whose own statements change the count. Deleting a
        // record that is not there succeeds but leaves no log entry.
        const bool removed = sqlite3_changes(m_db) > 0;
        if (removed && changes.recordChanges) {
            if (auto error = log(ChangeLogEntry::Operation::remove, remove.kind, remove.name, {},
                                 remove.keptInstead, std::nullopt)) {
                return error;
            }
        }
        // Runs whether or not a row was removed and whether or not changes are recorded, so no
        // edit time is left behind for a record that is gone.
        sqlite3_stmt* forget = prepared("DELETE FROM Metadata WHERE key = ?");
        const ResetOnExit resetForget{forget};
        if (!forget || bindText(forget, 1, editSeenKey(remove.name)) != SQLITE_OK ||
            sqlite3_step(forget) != SQLITE_DONE) {
            return failure(QStringLiteral("Could not forget the edit time of a deleted record"));
        }
    }
    // Comes after the deletes, which would otherwise wipe a time given for the same name in this
    // change set.
    for (const auto& [name, editedAt] : changes.editsSeen) {
        if (auto error = keepEditSeen(name, editedAt)) {
            return error;
        }
    }
    // Committed together with the rows of the same change set, so a crash cannot leave a newer
    // token without the changes saved with it.
    if (changes.fetchedToken) {
        sqlite3_stmt* statement = prepared("INSERT INTO Metadata (key, value) VALUES ('fetchedToken', ?) "
                                           "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
        const ResetOnExit reset{statement};
        if (!statement || bind(statement, 1, *changes.fetchedToken) != SQLITE_OK ||
            sqlite3_step(statement) != SQLITE_DONE) {
            return failure(QStringLiteral("Could not keep the fetched change token"));
        }
    }
    return std::nullopt;
}

// Appends one entry, after clearing out the updates it makes needless. Both happen in the caller's
// transaction, so a failed save brings the dropped entries back. An insert drops nothing.
std::optional<StoreError> SqliteRecordStore::log(ChangeLogEntry::Operation operation, RecordKind kind,
                                                 const RecordName& name,
                                                 const std::vector<std::string>& fields,
                                                 const std::optional<RecordName>& keptInstead,
                                                 const std::optional<kit::Date>& editedAt) {
    std::string_view operationName;
    for (const auto& [value, text] : operationNames) {
        if (value == operation) {
            operationName = text;
        }
    }
    if (operation != ChangeLogEntry::Operation::insert) {
        if (auto error = dropSupersededUpdates(
                kind, name,
                operation == ChangeLogEntry::Operation::remove ? std::nullopt : std::optional(fields))) {
            return error;
        }
    }
    // The table supplies the sequence. Inserts and deletions pass no fields, which joined turns
    // into empty text; changesAfter accepts that but treats NULL in this column as malformed.
    sqlite3_stmt* statement =
        prepared("INSERT INTO ChangeLog (operation, kind, recordName, fields, keptInstead, editedAt) "
                 "VALUES (?, ?, ?, ?, ?, ?)");
    const ResetOnExit reset{statement};
    if (!statement || bindText(statement, 1, operationName) != SQLITE_OK ||
        bindText(statement, 2, kit::rawValue(kind)) != SQLITE_OK || bind(statement, 3, name) != SQLITE_OK ||
        bindText(statement, 4, joined(fields)) != SQLITE_OK || bind(statement, 5, keptInstead) != SQLITE_OK ||
        bind(statement, 6, editedAt) != SQLITE_OK || sqlite3_step(statement) != SQLITE_DONE) {
        return failure(QStringLiteral("Could not record a change"));
    }
    return std::nullopt;
}

// A mirror reads the log per record: whether it was inserted or deleted, which attributes changed and
// when each last changed. An update whose attributes all change again says nothing the newer entry
// does not, nor does any update of a record that is then deleted; without this the log would grow with
// every keystroke while no mirror takes it. Inserts and deletions stay: a push may be under way with
// them.
std::optional<StoreError>
SqliteRecordStore::dropSupersededUpdates(RecordKind kind, const RecordName& name,
                                         const std::optional<std::vector<std::string>>& fields) {
    // Sequences are collected first and deleted once the select is reset, because SQLite leaves
    // open what a running select returns when its table changes under it.
    std::vector<std::int64_t> superseded;
    {
        sqlite3_stmt* statement = prepared("SELECT sequence, fields FROM ChangeLog WHERE recordName = ? AND "
                                           "kind = ? AND operation = 'update'");
        const ResetOnExit reset{statement};
        if (!statement || bind(statement, 1, name) != SQLITE_OK ||
            bindText(statement, 2, kit::rawValue(kind)) != SQLITE_OK) {
            return failure(QStringLiteral("Could not read the change log"));
        }
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            // An earlier "a" is covered by a new change of "a" and "b" and goes. An earlier "a,b"
            // is not covered by a new change of "a" alone: it is still needed for the change to
            // "b", so it stays whole.
            const auto earlier = split(columnText(statement, 1));
            const bool covered =
                !fields || std::all_of(earlier.begin(), earlier.end(), [&](const std::string& field) {
                    return std::find(fields->begin(), fields->end(), field) != fields->end();
                });
            if (covered) {
                superseded.push_back(sqlite3_column_int64(statement, 0));
            }
        }
        if (rc != SQLITE_DONE) {
            return failure(QStringLiteral("Could not read the change log"));
        }
    }
    sqlite3_stmt* statement = prepared("DELETE FROM ChangeLog WHERE sequence = ?");
    for (const std::int64_t sequence : superseded) {
        // Declared inside the loop so that each round ends with a reset. Binding a statement that
        // was stepped and not reset fails with SQLITE_MISUSE.
        const ResetOnExit reset{statement};
        if (!statement || bind(statement, 1, sequence) != SQLITE_OK ||
            sqlite3_step(statement) != SQLITE_DONE) {
            return failure(QStringLiteral("Could not trim the change log"));
        }
    }
    return std::nullopt;
}

// Reads the newest edit time kept for the record, lets editTimeAfter settle the time for this
// edit, and stores the result for the next one to build on. Without an edit time it returns
// nullopt and touches nothing.
StoreResult<std::optional<kit::Date>> SqliteRecordStore::timed(const RecordName& name,
                                                               std::optional<kit::Date> editedAt) {
    if (!editedAt) {
        return std::nullopt;
    }
    sqlite3_stmt* statement = prepared("SELECT value FROM Metadata WHERE key = ?");
    std::optional<kit::Date> seen;
    {
        // The block ends this read before keepEditSeen writes to the same key. A record with no
        // time kept yet gives SQLITE_DONE and leaves `seen` empty.
        const ResetOnExit reset{statement};
        if (!statement || bindText(statement, 1, editSeenKey(name)) != SQLITE_OK) {
            return failure(QStringLiteral("Could not read an edit time"));
        }
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            // A value that is not a time (written by hand) is no edit seen.
            kit::Date value;
            if (read(statement, 0, value)) {
                seen = value;
            }
        } else if (rc != SQLITE_DONE) {
            return failure(QStringLiteral("Could not read an edit time"));
        }
    }
    const kit::Date time = editTimeAfter(*editedAt, seen);
    if (auto error = keepEditSeen(name, time)) {
        return *error;
    }
    return std::optional(time);
}

// Only moves forward: with 20.5 stored, 18.0 changes nothing and 21.0 replaces it. SQLite sorts
// text above every number, so without the typeof test a text value put there by hand would win
// every comparison and never be replaced.
std::optional<StoreError> SqliteRecordStore::keepEditSeen(const RecordName& name, kit::Date editedAt) {
    sqlite3_stmt* statement = prepared(
        "INSERT INTO Metadata (key, value) VALUES (?, ?) ON CONFLICT (key) DO UPDATE SET value = "
        "CASE WHEN typeof(value) = 'real' AND value > excluded.value THEN value ELSE excluded.value END");
    const ResetOnExit reset{statement};
    if (!statement || bindText(statement, 1, editSeenKey(name)) != SQLITE_OK ||
        bind(statement, 2, editedAt) != SQLITE_OK || sqlite3_step(statement) != SQLITE_DONE) {
        return failure(QStringLiteral("Could not keep an edit time"));
    }
    return std::nullopt;
}

// A key never set is a success holding nullopt. A value that is there but cannot be read as text
// is an error.
StoreResult<std::optional<QString>> SqliteRecordStore::localValue(std::string_view key) {
    sqlite3_stmt* statement = prepared("SELECT value FROM Metadata WHERE key = ?");
    const ResetOnExit reset{statement};
    if (!statement || bindText(statement, 1, localKey(key)) != SQLITE_OK) {
        return failure(QStringLiteral("Could not read this computer's own values"));
    }
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE) {
        return std::nullopt;
    }
    QString value;
    if (rc != SQLITE_ROW || !read(statement, 0, value)) {
        return failure(QStringLiteral("Could not read this computer's own values"));
    }
    return std::optional(value);
}

std::optional<StoreError> SqliteRecordStore::setLocalValue(std::string_view key, const QString& value) {
    // Written at every key typed into the note: on the main thread, so without waiting for the disk.
    // A crash of the process keeps it all the same; a power cut may cost the last of them.
    execute(m_db, "PRAGMA synchronous = NORMAL");
    // Declared before the statement's guard and so destroyed after it: the statement is reset, and
    // its own transaction over, before FULL is set again. SQLite refuses to change this setting
    // inside a transaction, which is also why this method must not be called within one. Saves
    // keep waiting for the disk as before.
    const struct FullAgain {
        sqlite3* db;
        ~FullAgain() { execute(db, "PRAGMA synchronous = FULL"); }
    } fullAgain{m_db};
    sqlite3_stmt* statement = prepared("INSERT INTO Metadata (key, value) VALUES (?, ?) "
                                       "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
    const ResetOnExit reset{statement};
    if (!statement || bindText(statement, 1, localKey(key)) != SQLITE_OK ||
        bind(statement, 2, value) != SQLITE_OK || sqlite3_step(statement) != SQLITE_DONE) {
        return failure(QStringLiteral("Could not keep this computer's own values"));
    }
    return std::nullopt;
}

// Returns the entries above `sequence` in ascending order: with 5, 6 and 9 in the log, 5 gives 6
// and 9. Gaps are normal, since superseded updates are deleted.
StoreResult<std::vector<ChangeLogEntry>> SqliteRecordStore::changesAfter(std::int64_t sequence) {
    sqlite3_stmt* statement =
        prepared("SELECT sequence, operation, kind, recordName, fields, keptInstead, editedAt FROM ChangeLog "
                 "WHERE sequence > ? ORDER BY sequence");
    const ResetOnExit reset{statement};
    if (!statement || bind(statement, 1, sequence) != SQLITE_OK) {
        return failure(QStringLiteral("Could not read the change log"));
    }
    std::vector<ChangeLogEntry> entries;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        ChangeLogEntry entry;
        // Stays empty when the text matches no known operation, which the check below reports as
        // malformed.
        std::optional<ChangeLogEntry::Operation> operation;
        for (const auto& [value, text] : operationNames) {
            if (text == columnText(statement, 1)) {
                operation = value;
            }
        }
        const auto kind = kit::fromRawValue<RecordKind>(columnText(statement, 2));
        // One unreadable entry fails the whole call, so a mirror never gets a log with a silent
        // hole in it. Empty text in the fields column is valid and means no attributes.
        if (!read(statement, 0, entry.sequence) || !operation || !kind || !read(statement, 3, entry.name) ||
            sqlite3_column_type(statement, 4) != SQLITE_TEXT || !read(statement, 5, entry.keptInstead) ||
            !read(statement, 6, entry.editedAt)) {
            return StoreError{QStringLiteral("The change log of %1 is malformed at entry %2.")
                                  .arg(quoted(m_path))
                                  .arg(sqlite3_column_int64(statement, 0))};
        }
        entry.operation = *operation;
        entry.kind = *kind;
        // Has to be copied out now, because the column text is gone after the next step.
        entry.fields = split(columnText(statement, 4));
        entries.push_back(std::move(entry));
    }
    if (rc != SQLITE_DONE) {
        return failure(QStringLiteral("Could not read the change log"));
    }
    return entries;
}

} // namespace vumo::sync

namespace vumo::sync {

StoreResult<MirrorState> SqliteRecordStore::mirrorState() {
    // A store made before mirroring has neither key: both read as 0.
    sqlite3_stmt* statement =
        prepared("SELECT key, value FROM Metadata WHERE key IN ('fetchedToken', 'pushedSequence')");
    const ResetOnExit reset{statement};
    if (!statement) {
        return failure(QStringLiteral("Could not read the mirror's progress"));
    }
    MirrorState state;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        // The two rows may come in either order, so the key in column 0 picks the member. The
        // query admits just these two keys, so what is not fetchedToken is pushedSequence.
        std::int64_t value = 0;
        if (!read(statement, 1, value)) {
            return StoreError{
                QStringLiteral("The mirror's progress in %1 is malformed.").arg(quoted(m_path))};
        }
        (columnText(statement, 0) == "fetchedToken" ? state.fetchedToken : state.pushedSequence) = value;
    }
    if (rc != SQLITE_DONE) {
        return failure(QStringLiteral("Could not read the mirror's progress"));
    }
    return state;
}

// Raises the mark and deletes the log up to it in one transaction, so neither is kept without the
// other. Entries above the mark stay for the next push.
std::optional<StoreError> SqliteRecordStore::markPushed(std::int64_t sequence) {
    if (!execute(m_db, "BEGIN IMMEDIATE")) {
        return failure(QStringLiteral("Could not start a save"));
    }
    std::optional<StoreError> error;
    {
        sqlite3_stmt* statement =
            prepared("INSERT INTO Metadata (key, value) VALUES ('pushedSequence', ?) "
                     "ON CONFLICT (key) DO UPDATE SET value = max(value, excluded.value)");
        const ResetOnExit reset{statement};
        if (!statement || bind(statement, 1, sequence) != SQLITE_OK ||
            sqlite3_step(statement) != SQLITE_DONE) {
            error = failure(QStringLiteral("Could not keep the pushed sequence"));
        }
    }
    if (!error && !execute(m_db, "DELETE FROM ChangeLog WHERE sequence <= (SELECT value FROM Metadata "
                                 "WHERE key = 'pushedSequence')")) {
        error = failure(QStringLiteral("Could not drop pushed changes"));
    }
    if (!error && !execute(m_db, "COMMIT")) {
        error = failure(QStringLiteral("Could not finish a save"));
    }
    // As in save, rolls back only if SQLite has not already ended the transaction itself.
    if (error && !sqlite3_get_autocommit(m_db)) {
        execute(m_db, "ROLLBACK");
    }
    return error;
}

} // namespace vumo::sync
