#pragma once

#include "VumoSync/records/RecordFields.h"

#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vumo::sync {

// Why the store could not be opened, read or written.
struct StoreError {
    // One line for the user.
    QString message;
    // The same write may pass later: the file was locked by another writer, or the disk was full or
    // failed. Else the store refuses it for good (it breaks the schema's rules, say).
    bool retryable = false;
    // What SQLite said, for the log; empty when the message says it all.
    QString detail = {};
    // The cause in a few words, for the place where the input was made ("the disk is full"); empty
    // when only the message can say it.
    QString cause = {};

    friend bool operator==(const StoreError&, const StoreError&) = default;
};

template <typename T>
using StoreResult = std::variant<T, StoreError>;

// One stored row.
struct StoredRow {
    RecordName name;
    // When the device that made the row inserted it; with the name, the order of unsorted fetches.
    std::int64_t stamp = 0;
    RecordFields fields;

    friend bool operator==(const StoredRow&, const StoredRow&) = default;
};

// Everything one save writes, applied all at once or not at all.
struct ChangeSet {
    struct Insert {
        RecordName name;
        RecordFields fields;
        // Kept when the row was made on another device; a new stamp from this store otherwise.
        std::optional<std::int64_t> stamp;
        // When it was made on this device; none for rows that only move data about.
        std::optional<kit::Date> editedAt;
    };
    struct Update {
        RecordName name;
        RecordFields fields;
        // The attributes assigned since the row was read, by name ("title", "isDone", "note", …).
        std::vector<std::string> changedFields;
        // When the newest of those assignments was made on this device, if known.
        std::optional<kit::Date> editedAt;
    };
    struct Delete {
        RecordKind kind;
        RecordName name;
        // Duplicate removal names the row it kept in place of this one.
        std::optional<RecordName> keptInstead;
    };

    std::vector<Insert> inserts;
    std::vector<Update> updates;
    std::vector<Delete> deletes;
    // The cloud mirror's own writes are not recorded in the change log.
    bool recordChanges = true;
    // The server's change token the mirror has applied up to, kept with the changes it fetched.
    std::optional<std::int64_t> fetchedToken;
    // The newest edit time the cloud database holds for each fetched row: every later edit here is
    // timed after it, whatever this computer's clock says.
    std::map<RecordName, kit::Date> editsSeen;

    bool isEmpty() const {
        return inserts.empty() && updates.empty() && deletes.empty() && !fetchedToken && editsSeen.empty();
    }
};

// What one save changed, as the change log keeps it for the cloud mirror.
struct ChangeLogEntry {
    enum class Operation { insert, update, remove };

    std::int64_t sequence = 0; // rises with every entry
    Operation operation = Operation::insert;
    RecordKind kind = RecordKind::todo;
    RecordName name;
    std::vector<std::string> fields; // the changed attributes of an update
    std::optional<RecordName> keptInstead;
    // When the change was made on this device; none for changes saved without a time (and for every
    // entry of a store written before changes carried one).
    std::optional<kit::Date> editedAt;

    friend bool operator==(const ChangeLogEntry&, const ChangeLogEntry&) = default;
};

// How far the cloud mirror got: the server's token it fetched up to, and the change-log sequence it
// pushed up to. Both are 0 in a store that was never mirrored.
struct MirrorState {
    std::int64_t fetchedToken = 0;
    std::int64_t pushedSequence = 0;

    friend bool operator==(const MirrorState&, const MirrorState&) = default;
};

// Where synced records are kept: the rows of each kind, written in all-or-nothing saves that also
// record what they changed. Used from one thread at a time; several stores (processes) may share one
// file.
class RecordStore {
public:
    virtual ~RecordStore() = default;

    // The rows of `kind`, ordered by (stamp, name); with `uuid`, only those carrying it.
    virtual StoreResult<std::vector<StoredRow>> fetch(RecordKind kind, std::optional<kit::Uuid> uuid) = 0;
    // The row of `kind` called `name`, if stored.
    virtual StoreResult<std::optional<StoredRow>> fetchNamed(RecordKind kind, const RecordName& name) = 0;
    // Writes every change in one transaction, or nothing. An update writes only its changed fields, so
    // values another writer saved in the others survive. Updates and deletions of rows that are no
    // longer stored (another store deleted them) are dropped. An insert's or update's edit time is
    // kept as editTimeAfter() the newest edit time this store has seen for that row, so an edit made
    // after another one is never timed before it.
    virtual std::optional<StoreError> save(const ChangeSet& changes) = 0;
    // The recorded changes after `sequence`, oldest first.
    virtual StoreResult<std::vector<ChangeLogEntry>> changesAfter(std::int64_t sequence) = 0;
    virtual StoreResult<MirrorState> mirrorState() = 0;
    // Records that the changes up to `sequence` reached the server (never lowering what was recorded)
    // and drops them from the change log, in one transaction.
    virtual std::optional<StoreError> markPushed(std::int64_t sequence) = 0;
    // A value this computer keeps for itself beside the records under `key`: never mirrored, kept
    // across restarts (through a crash of the process; a power cut may cost the newest). None when
    // nothing was kept.
    virtual StoreResult<std::optional<QString>> localValue(std::string_view key) = 0;
    virtual std::optional<StoreError> setLocalValue(std::string_view key, const QString& value) = 0;
};

} // namespace vumo::sync
