#pragma once

#include "VumoKit/support/ClockSource.h"
#include "VumoSync/records/Records.h"
#include "VumoSync/store/ModelContainer.h"
#include "VumoSync/store/RecordStore.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vumo::sync {

// A unit of work on a container: an identity map of the rows it has read or inserted, and its
// unsaved inserts, changes and deletions. Main thread.
class ModelContext {
public:
    explicit ModelContext(std::shared_ptr<ModelContainer> container);
    ModelContext(const ModelContext&) = delete;
    ModelContext& operator=(const ModelContext&) = delete;
    ~ModelContext();

    // Rows of R's kind (optionally only those whose uuid matches) in the store's order, with this
    // context's unsaved changes applied: its unsaved inserts appear (after the stored rows, in insert
    // order), its unsaved deletions do not, and an object it already holds is returned as the same
    // object with its unsaved values. A row another context deleted and saved is never returned.
    template <typename R>
    StoreResult<std::vector<std::shared_ptr<R>>> fetch(std::optional<kit::Uuid> uuid = std::nullopt) {
        auto fetched = fetchRecords(std::decay_t<decltype(std::declval<R>().fields())>::kind, uuid);
        if (auto* error = std::get_if<StoreError>(&fetched)) {
            return *error;
        }
        std::vector<std::shared_ptr<R>> records;
        for (auto& record : std::get<0>(fetched)) {
            records.push_back(std::static_pointer_cast<R>(record));
        }
        return records;
    }

    void insert(std::shared_ptr<Record> record);
    // Deletes the row; a note takes its revisions with it (cascade). Deleting a revision leaves its note.
    void remove(const std::shared_ptr<Record>& record);
    // As remove(), recording in the change log that `kept` stays in the loser's place.
    void removeKeeping(const std::shared_ptr<Record>& loser, const std::shared_ptr<Record>& kept);
    // Writes every unsaved change in one transaction; on failure nothing is written and the changes
    // stay pending.
    std::optional<StoreError> save();
    // Forgets every unsaved change: inserted objects leave the context, deleted ones come back,
    // changed ones get their stored values again.
    void rollback();
    bool hasChanges() const;
    // The changes saved from now on carry the time they were made, read from `clock` (which must
    // outlive the context), so that of two devices' edits of one attribute the later one wins. A
    // context that only moves data about (import, duplicate removal) saves without times.
    void timeEditsWith(const kit::ClockSource& clock) { m_clock = &clock; }
    ModelContainer& container() const { return *m_container; }

private:
    friend class Record;
    friend class SyncedNote;
    friend class SyncedNoteRevision;

    struct Deletion {
        std::shared_ptr<Record> record;
        std::optional<RecordName> keptInstead;
    };
    struct Dirty {
        std::shared_ptr<Record> record;
        std::set<std::string, std::less<>> attributes;
    };

    StoreResult<std::vector<std::shared_ptr<Record>>> fetchRecords(RecordKind kind,
                                                                   std::optional<kit::Uuid> uuid);
    void removeRecord(const std::shared_ptr<Record>& record, std::optional<RecordName> keptInstead);
    void attributeAssigned(Record& record, std::string_view attribute);
    void noteEdit(const Record& record);
    std::optional<kit::Date> editTimeOf(const Record& record) const;
    void adoptStoredValues(Record& record, const RecordFields& stored);
    std::vector<std::shared_ptr<SyncedNoteRevision>> revisionsOf(const SyncedNote& note);
    std::shared_ptr<SyncedNote> noteNamed(const RecordName& name);

    std::map<RecordName, std::shared_ptr<Record>>& objectsOf(RecordKind kind);
    bool isInserted(const Record& record) const;
    bool isDeleted(const Record& record) const;
    const Dirty* dirtyEntry(const Record& record) const;

    std::shared_ptr<ModelContainer> m_container;
    std::array<std::map<RecordName, std::shared_ptr<Record>>, 5> m_objects;
    std::vector<std::shared_ptr<Record>> m_inserted;
    std::vector<Deletion> m_deleted;
    std::vector<Dirty> m_dirty; // in the order the objects were first changed
    const kit::ClockSource* m_clock = nullptr;
    // When each unsaved insert and change was last made, with a clock.
    std::map<const Record*, kit::Date> m_editTimes;
};

} // namespace vumo::sync
