/*
 * Tracks records as live objects, one per row name, and gathers edits to them until they are
 * written together or undone. Fetched rows become held records; insertions, assigned attributes
 * and removals go into three pending lists, which save() turns into one ChangeSet and rollback()
 * reverses. Each record carries its current fields beside the last known stored ones, and the
 * difference between the two drives merging and undoing. A stored record waiting for deletion
 * stays in the object map until a save succeeds, so fetches can recognise and hide it.
 */
#include "VumoSync/store/ModelContext.h"

#include "VumoSync/records/RecordAttributes.h"
#include "VumoSync/support/Logging.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace vumo::sync {

ModelContext::ModelContext(std::shared_ptr<ModelContainer> container) : m_container(std::move(container)) {
    assert(m_container);
}

ModelContext::~ModelContext() {
    // Records may outlive the context; they must not call back into it.
    for (auto& objects : m_objects) {
        // Pending insertions and deletions are still in these maps, so this loop detaches them
        // too.
        for (auto& [name, record] : objects) {
            record->m_context = nullptr;
        }
    }
}

std::map<RecordName, std::shared_ptr<Record>>& ModelContext::objectsOf(RecordKind kind) {
    return m_objects.at(static_cast<std::size_t>(kind));
}

bool ModelContext::isInserted(const Record& record) const {
    return std::any_of(m_inserted.begin(), m_inserted.end(),
                       [&](const auto& r) { return r.get() == &record; });
}

bool ModelContext::isDeleted(const Record& record) const {
    return std::any_of(m_deleted.begin(), m_deleted.end(),
                       [&](const auto& d) { return d.record.get() == &record; });
}

// The result points into m_dirty, so use it before that list changes.
const ModelContext::Dirty* ModelContext::dirtyEntry(const Record& record) const {
    const auto found = std::find_if(m_dirty.begin(), m_dirty.end(),
                                    [&](const auto& d) { return d.record.get() == &record; });
    return found == m_dirty.end() ? nullptr : &*found;
}

StoreResult<std::vector<std::shared_ptr<Record>>> ModelContext::fetchRecords(RecordKind kind,
                                                                             std::optional<kit::Uuid> uuid) {
    // An unsaved uuid change decides a match, so with one pending the store cannot filter for us.
    const bool uuidChangePending = std::any_of(m_dirty.begin(), m_dirty.end(), [&](const Dirty& d) {
        return d.record->kind() == kind && d.attributes.contains("uuid");
    });
    // Example: a row stored with uuid A was reassigned to B but not saved. A store filter for B
    // would miss it, so every row of the kind is read and matches() decides on the current fields.
    auto fetched = m_container->store().fetch(kind, uuidChangePending ? std::nullopt : uuid);
    if (auto* error = std::get_if<StoreError>(&fetched)) {
        return *error;
    }
    const auto matches = [&](const Record& record) { return !uuid || uuidOf(record.m_fields) == *uuid; };

    auto& objects = objectsOf(kind);
    std::vector<std::shared_ptr<Record>> records;
    for (const StoredRow& row : std::get<0>(fetched)) {
        if (kindOf(row.fields) != kind) {
            continue;
        }
        std::shared_ptr<Record> record;
        if (const auto held = objects.find(row.name); held != objects.end()) {
            record = held->second;
            // A deleted record is hidden before the save. An inserted one whose name is already in
            // the store is added by the loop over m_inserted below, so taking it here would list
            // it twice.
            if (isDeleted(*record) || isInserted(*record)) {
                continue;
            }
            adoptStoredValues(*record, row.fields);
        } else {
            record = Record::restore(row.name, row.fields);
            record->m_context = this;
            objects.emplace(row.name, record);
        }
        // Checked only after the stored values were adopted, because unsaved edits can make a
        // record match or stop matching.
        if (matches(*record)) {
            records.push_back(std::move(record));
        }
    }
    for (const auto& record : m_inserted) {
        if (record->kind() == kind && matches(*record)) {
            records.push_back(record);
        }
    }
    return records;
}

// Another context may have saved new values; attributes this context changed keep its own.
void ModelContext::adoptStoredValues(Record& record, const RecordFields& stored) {
    if (record.m_committed == stored) {
        return;
    }
    RecordFields merged = stored;
    if (const Dirty* dirty = dirtyEntry(record)) {
        for (const auto& attribute : dirty->attributes) {
            copyAttribute(merged, record.m_fields, attribute);
        }
    }
    // Updated even when the visible fields stay the same, so that a later rollback() returns to
    // the newest stored values, not to older ones.
    record.m_committed = stored;
    if (merged != record.m_fields) {
        record.m_fields = std::move(merged);
        record.m_changed.send();
    }
}

void ModelContext::insert(std::shared_ptr<Record> record) {
    // Also ends the recursion below: a note and its revision insert each other, and the second
    // visit finds m_context already set.
    if (!record || record->m_context == this) {
        return;
    }
    if (record->m_context != nullptr) {
        // A row belongs to the context that made or read it.
        qCWarning(syncLog, "a %s record of another context was not inserted",
                  kit::rawValue(record->kind()).data());
        return;
    }
    record->m_context = this;
    objectsOf(record->kind()).emplace(record->recordName(), record);
    m_inserted.push_back(record);
    noteEdit(*record);

    // Linked objects made alongside join too, so no saved link names a row that is never written.
    if (auto* revision = dynamic_cast<SyncedNoteRevision*>(record.get())) {
        // The object link is followed only while the saved field still names that note; a revision
        // since pointed at another note does not pull the old one in.
        if (revision->m_linkedNote && revision->fields().note == revision->m_linkedNote->recordName()) {
            insert(revision->m_linkedNote);
        }
    } else if (auto* note = dynamic_cast<SyncedNote*>(record.get())) {
        for (const auto& weak : note->m_linkedRevisions) {
            if (auto linked = weak.lock(); linked && linked->fields().note == note->recordName()) {
                insert(linked);
            }
        }
    }
}

void ModelContext::remove(const std::shared_ptr<Record>& record) {
    removeRecord(record, std::nullopt);
}

// The kept record's name travels with the deletion to the store. It has no effect on a loser that
// was never saved, since that leaves without a deletion; a null `kept` makes this a plain
// remove().
void ModelContext::removeKeeping(const std::shared_ptr<Record>& loser, const std::shared_ptr<Record>& kept) {
    removeRecord(loser, kept ? std::optional(kept->recordName()) : std::nullopt);
}

void ModelContext::removeRecord(const std::shared_ptr<Record>& record,
                                std::optional<RecordName> keptInstead) {
    if (!record || record->m_context != this || isDeleted(*record)) {
        return;
    }
    std::vector<std::shared_ptr<SyncedNoteRevision>> cascade;
    if (const auto* note = dynamic_cast<const SyncedNote*>(record.get())) {
        // Chosen by the link each revision holds now, unsaved changes included. To spare a
        // revision when its note goes, point it at another note first.
        cascade = revisionsOf(*note);
    }
    if (isInserted(*record)) {
        // Never written: it simply leaves the context.
        std::erase(m_inserted, record);
        objectsOf(record->kind()).erase(record->recordName());
        record->m_context = nullptr;
    } else {
        // Drops the pending update so that one save does not both update and delete the row. The
        // edited values stay in the record until rollback() restores them.
        std::erase_if(m_dirty, [&](const Dirty& d) { return d.record == record; });
        m_deleted.push_back({record, std::move(keptInstead)});
    }
    // The times are keyed by address, so an entry left behind could be taken for that of a later
    // record at the same address.
    m_editTimes.erase(record.get());
    for (const auto& revision : cascade) {
        removeRecord(revision, std::nullopt);
    }
}

void ModelContext::attributeAssigned(Record& record, std::string_view attribute) {
    // An inserted record is written whole, so its changed attributes need no tracking; a deleted
    // one gets no update.
    if (isInserted(record) || isDeleted(record)) {
        return;
    }
    const auto found = std::find_if(m_dirty.begin(), m_dirty.end(),
                                    [&](const Dirty& d) { return d.record.get() == &record; });
    if (found != m_dirty.end()) {
        found->attributes.emplace(attribute);
        noteEdit(record);
        return;
    }
    // The map supplies the shared pointer that m_dirty needs to keep the record alive. A record
    // that is not the very object held under its name is ignored.
    const auto held = objectsOf(record.kind()).find(record.recordName());
    if (held == objectsOf(record.kind()).end() || held->second.get() != &record) {
        return;
    }
    m_dirty.push_back({held->second, {std::string(attribute)}});
    noteEdit(record);
}

// There is one time per record, not per attribute: a title set at 10 and a done mark at 20 are
// both sent with 20. Without a clock, changes go out with no edit time.
void ModelContext::noteEdit(const Record& record) {
    if (m_clock != nullptr) {
        m_editTimes.insert_or_assign(&record, m_clock->now());
    }
}

std::optional<kit::Date> ModelContext::editTimeOf(const Record& record) const {
    const auto found = m_editTimes.find(&record);
    return found == m_editTimes.end() ? std::nullopt : std::optional(found->second);
}

// Returns the store's error and leaves every pending list as it was, so the caller can call save()
// again with the same changes or give them up with rollback(). With nothing pending it succeeds
// without touching the store or sending localSaves().
std::optional<StoreError> ModelContext::save() {
    if (!hasChanges()) {
        return std::nullopt;
    }
    ChangeSet changes;
    for (const auto& record : m_inserted) {
        changes.inserts.push_back(
            {record->recordName(), record->m_fields, std::nullopt, editTimeOf(*record)});
    }
    for (const Dirty& dirty : m_dirty) {
        std::vector<std::string> changed;
        // Walking the kind's own attribute list gives the names in its order, whatever order they
        // were assigned in.
        for (const auto name : attributeNames(dirty.record->kind())) {
            if (dirty.attributes.contains(name)) {
                changed.emplace_back(name);
            }
        }
        changes.updates.push_back({dirty.record->recordName(), dirty.record->m_fields, std::move(changed),
                                   editTimeOf(*dirty.record)});
    }
    for (const Deletion& deletion : m_deleted) {
        changes.deletes.push_back(
            {deletion.record->kind(), deletion.record->recordName(), deletion.keptInstead});
    }
    if (auto error = m_container->store().save(changes)) {
        return error;
    }
    for (const auto& record : m_inserted) {
        // What was just written becomes the state that rollback() returns to and that later
        // fetches compare with.
        record->m_committed = record->m_fields;
    }
    for (const Dirty& dirty : m_dirty) {
        dirty.record->m_committed = dirty.record->m_fields;
    }
    for (const Deletion& deletion : m_deleted) {
        objectsOf(deletion.record->kind()).erase(deletion.record->recordName());
        deletion.record->m_context = nullptr;
    }
    m_inserted.clear();
    m_dirty.clear();
    m_deleted.clear();
    m_editTimes.clear();
    // Observers may save again; this context is consistent by now.
    m_container->localSaves().send();
    return std::nullopt;
}

void ModelContext::rollback() {
    // The local copies keep the records alive while they are taken out of the map, and leave the
    // pending lists empty before any observer runs.
    const auto inserted = std::exchange(m_inserted, {});
    const auto deleted = std::exchange(m_deleted, {});
    const auto dirty = std::exchange(m_dirty, {});
    m_editTimes.clear();
    for (const auto& record : inserted) {
        objectsOf(record->kind()).erase(record->recordName());
        // A dropped insertion keeps its field values and belongs to no context, so it can be
        // inserted again.
        record->m_context = nullptr;
    }
    // Observers hear of restored values only once the context is consistent again.
    std::vector<std::shared_ptr<Record>> restored;
    const auto restore = [&](const std::shared_ptr<Record>& record) {
        if (record->m_fields != record->m_committed) {
            record->m_fields = record->m_committed;
            restored.push_back(record);
        }
    };
    for (const Dirty& entry : dirty) {
        restore(entry.record);
    }
    for (const Deletion& deletion : deleted) {
        // Edits made before the removal have no m_dirty entry any more, so they are undone here.
        // The record never left the object map, so later fetches show it again.
        restore(deletion.record);
    }
    for (const auto& record : restored) {
        record->m_changed.send();
    }
}

bool ModelContext::hasChanges() const {
    // Counts entries, not values: an attribute set back to its committed value still leaves its
    // record pending.
    return !m_inserted.empty() || !m_dirty.empty() || !m_deleted.empty();
}

std::vector<std::shared_ptr<SyncedNoteRevision>> ModelContext::revisionsOf(const SyncedNote& note) {
    std::vector<std::shared_ptr<SyncedNoteRevision>> candidates;
    auto fetched = fetch<SyncedNoteRevision>();
    if (auto* revisions = std::get_if<0>(&fetched)) {
        candidates = std::move(*revisions);
    } else {
        // If the store cannot be read, unsaved revisions can still be found without it.
        for (const auto& record : m_inserted) {
            if (record->kind() == RecordKind::noteRevision) {
                candidates.push_back(std::static_pointer_cast<SyncedNoteRevision>(record));
            }
        }
    }
    std::erase_if(candidates,
                  [&](const auto& revision) { return revision->fields().note != note.recordName(); });
    return candidates;
}

std::shared_ptr<SyncedNote> ModelContext::noteNamed(const RecordName& name) {
    auto& notes = objectsOf(RecordKind::note);
    if (const auto held = notes.find(name); held != notes.end()) {
        // A note waiting for deletion counts as absent, and the store is not asked, as it still
        // has the row.
        return isDeleted(*held->second) ? nullptr : std::static_pointer_cast<SyncedNote>(held->second);
    }
    auto fetched = fetch<SyncedNote>();
    if (auto* all = std::get_if<0>(&fetched)) {
        for (auto& note : *all) {
            if (note->recordName() == name) {
                return note;
            }
        }
    }
    // Reached when no note has the name and also when the fetch failed, so null does not prove
    // that the row is absent.
    return nullptr;
}

} // namespace vumo::sync
