#pragma once

#include "VumoSync/store/RecordStore.h"

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vumo::sync {

// A record store in memory, with the ordering, dropped-row and change-log rules of the real one, and
// faults on request. Contexts sharing one instance behave like contexts on one store file.
class MemoryRecordStore final : public RecordStore {
public:
    StoreResult<std::vector<StoredRow>> fetch(RecordKind kind, std::optional<kit::Uuid> uuid) override;
    std::optional<StoreError> save(const ChangeSet& changes) override;
    StoreResult<std::optional<StoredRow>> fetchNamed(RecordKind kind, const RecordName& name) override;
    StoreResult<std::vector<ChangeLogEntry>> changesAfter(std::int64_t sequence) override;
    StoreResult<MirrorState> mirrorState() override;
    std::optional<StoreError> markPushed(std::int64_t sequence) override;
    StoreResult<std::optional<QString>> localValue(std::string_view key) override;
    std::optional<StoreError> setLocalValue(std::string_view key, const QString& value) override;

    // Every later fetch of `kind` fails (until called again with false).
    void failFetch(RecordKind kind, bool fail = true);
    // The next save fails and writes nothing.
    void failNextSave();
    // While set, every save and markPushed fails.
    void failSaves(bool fail);
    // Every call of save(), failed ones included.
    int saveCount() const { return m_saveCount; }

private:
    std::vector<StoredRow>& rowsOf(RecordKind kind);
    StoredRow* find(RecordKind kind, const RecordName& name);
    std::optional<StoreError> validate(const ChangeSet& changes) const;
    void log(ChangeLogEntry::Operation operation, RecordKind kind, const RecordName& name,
             std::vector<std::string> fields, std::optional<RecordName> keptInstead,
             std::optional<kit::Date> editedAt);
    std::optional<kit::Date> timed(const RecordName& name, std::optional<kit::Date> editedAt);

    std::array<std::vector<StoredRow>, 5> m_rows; // each in (stamp, name) order
    std::vector<ChangeLogEntry> m_log;
    std::int64_t m_nextStamp = 1;
    std::int64_t m_nextSequence = 1;
    MirrorState m_mirrorState;
    std::map<RecordName, kit::Date> m_editsSeen;
    std::map<std::string, QString, std::less<>> m_localValues;
    std::set<RecordKind> m_failingFetches;
    bool m_failNextSave = false;
    bool m_failSaves = false;
    int m_saveCount = 0;
};

} // namespace vumo::sync
