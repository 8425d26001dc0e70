/*
 * Keeps rows, a change log, mirror positions and local values in plain containers and applies a
 * change set to them in a fixed order: inserts, updates, deletes, edit times, fetched token. The
 * checks that can refuse a change set run before the first write, so a failed save leaves the data
 * as it was. Saves that ask for it add numbered log entries, which stay readable until
 * markPushed() confirms them. The latest edit time known per row is shared between local edits and
 * fetched ones, and new log entries are timed against it.
 */
#include "VumoSync/fake/MemoryRecordStore.h"

#include "VumoKit/support/RawEnum.h"
#include "VumoSync/records/RecordAttributes.h"
#include "VumoSync/store/EditClock.h"

#include <algorithm>
#include <tuple>

namespace vumo::sync {

namespace {

// The name breaks ties between equal stamps, so rows with the same stamp still have one fixed
// order.
bool inStoreOrder(const StoredRow& a, const StoredRow& b) {
    return std::tie(a.stamp, a.name) < std::tie(b.stamp, b.name);
}

QString describe(RecordKind kind, const RecordName& name) {
    return QStringLiteral("%1 %2").arg(QString::fromUtf8(kit::rawValue(kind)),
                                       QString::fromStdString(name.toString()));
}

} // namespace

// The kind's numeric value is the index; at() throws for a value outside the five lists instead of
// reading past them.
std::vector<StoredRow>& MemoryRecordStore::rowsOf(RecordKind kind) {
    return m_rows.at(static_cast<std::size_t>(kind));
}

// The pointer goes straight into the kind's vector, so an insert into that vector or an erase from
// it makes the pointer invalid.
StoredRow* MemoryRecordStore::find(RecordKind kind, const RecordName& name) {
    auto& rows = rowsOf(kind);
    const auto found =
        std::find_if(rows.begin(), rows.end(), [&](const StoredRow& row) { return row.name == name; });
    return found == rows.end() ? nullptr : &*found;
}

StoreResult<std::vector<StoredRow>> MemoryRecordStore::fetch(RecordKind kind, std::optional<kit::Uuid> uuid) {
    if (m_failingFetches.contains(kind)) {
        return StoreError{
            QStringLiteral("The %1 rows could not be read.").arg(QString::fromUtf8(kit::rawValue(kind)))};
    }
    std::vector<StoredRow> rows;
    // Compares the uuid attribute, not the row name, so one uuid can return several rows. They are
    // copies, in stored order.
    for (const StoredRow& row : rowsOf(kind)) {
        if (!uuid || uuidOf(row.fields) == *uuid) {
            rows.push_back(row);
        }
    }
    return rows;
}

StoreResult<std::optional<StoredRow>> MemoryRecordStore::fetchNamed(RecordKind kind, const RecordName& name) {
    if (m_failingFetches.contains(kind)) {
        return StoreError{
            QStringLiteral("The %1 rows could not be read.").arg(QString::fromUtf8(kit::rawValue(kind)))};
    }
    // A row that is not there is a success holding no value, not an error.
    const StoredRow* row = find(kind, name);
    return row ? std::optional(*row) : std::nullopt;
}

// Row names must be unique across all kinds, not just within one. They are compared with the rows
// as they stand before the save, so a set that deletes a name and inserts it again is refused.
std::optional<StoreError> MemoryRecordStore::validate(const ChangeSet& changes) const {
    std::set<RecordName> inserted;
    for (const auto& insert : changes.inserts) {
        const bool stored = std::any_of(m_rows.begin(), m_rows.end(), [&](const auto& rows) {
            return std::any_of(rows.begin(), rows.end(),
                               [&](const StoredRow& row) { return row.name == insert.name; });
        });
        // The local set catches a name that appears twice among the inserts, which the stored rows
        // cannot show yet.
        if (stored || !inserted.insert(insert.name).second) {
            return StoreError{QStringLiteral("The row %1 already exists.")
                                  .arg(describe(kindOf(insert.fields), insert.name))};
        }
    }
    // Only attribute names are checked here. An update whose row is gone passes and is skipped
    // later by save().
    for (const auto& update : changes.updates) {
        const auto names = attributeNames(kindOf(update.fields));
        for (const auto& field : update.changedFields) {
            if (std::find(names.begin(), names.end(), field) == names.end()) {
                return StoreError{
                    QStringLiteral("The row %1 has no attribute “%2”.")
                        .arg(describe(kindOf(update.fields), update.name), QString::fromStdString(field))};
            }
        }
    }
    return std::nullopt;
}

std::optional<StoreError> MemoryRecordStore::save(const ChangeSet& changes) {
    ++m_saveCount;
    // While m_failSaves is on, the short circuit leaves the one-time fault armed, so it still hits
    // the first save after the switch goes off.
    if (m_failSaves || std::exchange(m_failNextSave, false)) {
        return StoreError{QStringLiteral("The store could not be written."), true};
    }
    // Has to come before the loops below: they write into the stored rows directly and have no way
    // back.
    if (auto error = validate(changes)) {
        return error;
    }
    for (const auto& insert : changes.inserts) {
        const RecordKind kind = kindOf(insert.fields);
        const std::int64_t stamp = insert.stamp.value_or(m_nextStamp);
        // Keeps the next stamp above every stamp used so far. With 5 next, a row arriving with
        // stamp 9 moves it to 10, while one with stamp 2 leaves it at 5.
        m_nextStamp = std::max(m_nextStamp, stamp + 1);
        auto& rows = rowsOf(kind);
        StoredRow row{insert.name, stamp, insert.fields};
        rows.insert(std::upper_bound(rows.begin(), rows.end(), row, inStoreOrder), row);
        if (changes.recordChanges) {
            log(ChangeLogEntry::Operation::insert, kind, insert.name, {}, std::nullopt,
                timed(insert.name, insert.editedAt));
        }
    }
    for (const auto& update : changes.updates) {
        const RecordKind kind = kindOf(update.fields);
        StoredRow* row = find(kind, update.name);
        if (row == nullptr) {
            continue; // deleted elsewhere meanwhile
        }
        // Only the listed attributes are copied, so the row's other values survive. The stamp is
        // not touched, so the row keeps its place in the order.
        for (const auto& field : update.changedFields) {
            copyAttribute(row->fields, update.fields, field);
        }
        if (changes.recordChanges) {
            log(ChangeLogEntry::Operation::update, kind, update.name, update.changedFields, std::nullopt,
                timed(update.name, update.editedAt));
        }
    }
    for (const auto& deletion : changes.deletes) {
        if (std::erase_if(rowsOf(deletion.kind),
                          [&](const StoredRow& row) { return row.name == deletion.name; }) == 0) {
            continue;
        }
        // A later row of the same name then starts without the deleted row's edit time.
        m_editsSeen.erase(deletion.name);
        if (changes.recordChanges) {
            log(ChangeLogEntry::Operation::remove, deletion.kind, deletion.name, {}, deletion.keptInstead,
                std::nullopt);
        }
    }
    for (const auto& [name, editedAt] : changes.editsSeen) {
        const auto [seen, isNew] = m_editsSeen.try_emplace(name, editedAt);
        // The time only moves forward: an older time for a known row changes nothing.
        seen->second = std::max(seen->second, editedAt);
    }
    if (changes.fetchedToken) {
        m_mirrorState.fetchedToken = *changes.fetchedToken;
    }
    return std::nullopt;
}

// Gives a log entry its edit time, worked out from the given time and the latest one seen for the
// row, and remembers the result for the next edit. An edit without a time stays without one and
// leaves the remembered time alone.
std::optional<kit::Date> MemoryRecordStore::timed(const RecordName& name, std::optional<kit::Date> editedAt) {
    if (!editedAt) {
        return std::nullopt;
    }
    const auto seen = m_editsSeen.find(name);
    const kit::Date time =
        editTimeAfter(*editedAt, seen == m_editsSeen.end() ? std::nullopt : std::optional(seen->second));
    m_editsSeen.insert_or_assign(name, time);
    return time;
}

StoreResult<std::optional<QString>> MemoryRecordStore::localValue(std::string_view key) {
    const auto found = m_localValues.find(key);
    return found == m_localValues.end() ? std::nullopt : std::optional(found->second);
}

std::optional<StoreError> MemoryRecordStore::setLocalValue(std::string_view key, const QString& value) {
    if (m_failSaves) {
        return StoreError{QStringLiteral("The store could not be written.")};
    }
    m_localValues.insert_or_assign(std::string(key), value);
    return std::nullopt;
}

StoreResult<MirrorState> MemoryRecordStore::mirrorState() {
    return m_mirrorState;
}

std::optional<StoreError> MemoryRecordStore::markPushed(std::int64_t sequence) {
    if (m_failSaves) {
        return StoreError{QStringLiteral("The store could not be written."), true};
    }
    // A lower number than before has no effect: after 7, a call with 4 keeps 7, and the entries up
    // to 7 are dropped.
    m_mirrorState.pushedSequence = std::max(m_mirrorState.pushedSequence, sequence);
    std::erase_if(
        m_log, [&](const ChangeLogEntry& entry) { return entry.sequence <= m_mirrorState.pushedSequence; });
    return std::nullopt;
}

void MemoryRecordStore::log(ChangeLogEntry::Operation operation, RecordKind kind, const RecordName& name,
                            std::vector<std::string> fields, std::optional<RecordName> keptInstead,
                            std::optional<kit::Date> editedAt) {
    // Numbers are not reused when markPushed() drops entries, so a number a caller holds keeps its
    // meaning for changesAfter().
    m_log.push_back(
        {m_nextSequence++, operation, kind, name, std::move(fields), std::move(keptInstead), editedAt});
}

StoreResult<std::vector<ChangeLogEntry>> MemoryRecordStore::changesAfter(std::int64_t sequence) {
    std::vector<ChangeLogEntry> entries;
    std::copy_if(m_log.begin(), m_log.end(), std::back_inserter(entries),
                 [&](const ChangeLogEntry& entry) { return entry.sequence > sequence; });
    return entries;
}

void MemoryRecordStore::failFetch(RecordKind kind, bool fail) {
    if (fail) {
        m_failingFetches.insert(kind);
    } else {
        m_failingFetches.erase(kind);
    }
}

// Stays armed until a save() uses it up; markPushed() and setLocalValue() do not look at it.
void MemoryRecordStore::failNextSave() {
    m_failNextSave = true;
}

void MemoryRecordStore::failSaves(bool fail) {
    m_failSaves = fail;
}

} // namespace vumo::sync
