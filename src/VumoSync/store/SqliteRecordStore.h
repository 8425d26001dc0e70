#pragma once

#include "VumoSync/store/RecordStore.h"

#include <QString>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace vumo::sync {

// The record store in one SQLite file: a table per kind named after it, a column per attribute, the
// change log and the store's version beside them. Several processes may open one file at once;
// each instance keeps its own connection and is used from one thread.
class SqliteRecordStore final : public RecordStore {
public:
    // The schema version written into every store; files of a later one are not opened.
    static constexpr const char* schemaVersion = "1.0.0";

    // Opens the store at `path`, making it (and its folder) when missing. A file that is not a
    // record store, is damaged or comes from a later version is left exactly as it is.
    static StoreResult<std::shared_ptr<SqliteRecordStore>> open(const QString& path);

    // From now on a save that finds another process holding the file waits 5 ms at most, not 2 s,
    // then fails as one that may pass later: for a store used on the main thread, which tries again.
    void waitBrieflyForLocks();

    ~SqliteRecordStore() override;
    SqliteRecordStore(const SqliteRecordStore&) = delete;
    SqliteRecordStore& operator=(const SqliteRecordStore&) = delete;

    StoreResult<std::vector<StoredRow>> fetch(RecordKind kind, std::optional<kit::Uuid> uuid) override;
    std::optional<StoreError> save(const ChangeSet& changes) override;
    StoreResult<std::optional<StoredRow>> fetchNamed(RecordKind kind, const RecordName& name) override;
    StoreResult<std::vector<ChangeLogEntry>> changesAfter(std::int64_t sequence) override;
    StoreResult<MirrorState> mirrorState() override;
    std::optional<StoreError> markPushed(std::int64_t sequence) override;
    StoreResult<std::optional<QString>> localValue(std::string_view key) override;
    std::optional<StoreError> setLocalValue(std::string_view key, const QString& value) override;

private:
    SqliteRecordStore(sqlite3* db, QString path);

    // The prepared statement for `sql`, made once per connection.
    sqlite3_stmt* prepared(const std::string& sql);
    StoreError failure(const QString& what) const;
    template <typename F>
    StoreResult<StoredRow> readRow(sqlite3_stmt* statement) const;
    std::optional<StoreError> writeChanges(const ChangeSet& changes);
    // Drops the updates of the record that `fields` change again, all of them when it is deleted
    // (no fields).
    std::optional<StoreError> dropSupersededUpdates(RecordKind kind, const RecordName& name,
                                                    const std::optional<std::vector<std::string>>& fields);
    std::optional<StoreError> log(ChangeLogEntry::Operation operation, RecordKind kind,
                                  const RecordName& name, const std::vector<std::string>& fields,
                                  const std::optional<RecordName>& keptInstead,
                                  const std::optional<kit::Date>& editedAt);
    // The edit time to keep for an edit of `name` made at `editedAt`, remembered as the newest seen.
    StoreResult<std::optional<kit::Date>> timed(const RecordName& name, std::optional<kit::Date> editedAt);
    std::optional<StoreError> keepEditSeen(const RecordName& name, kit::Date editedAt);

    sqlite3* m_db;
    QString m_path;
    std::unordered_map<std::string, sqlite3_stmt*> m_statements;
};

} // namespace vumo::sync
