/*
 * Builds the five kinds of record, passes their attribute changes on and resolves the link between
 * a note and its revisions. Every setter ends in attributeAssigned(), which tells the context, if
 * there is one, and then the listeners. The link is stored on the revision as the note's record
 * name; inside a context that name is looked up there, and outside one both ends fall back on the
 * objects that setNote() remembered.
 */
#include "VumoSync/records/Records.h"

#include "VumoKit/support/Overloaded.h"
#include "VumoSync/store/ModelContext.h"

#include <algorithm>

namespace vumo::sync {

// m_committed is copied from m_fields, not from the parameter, which has been moved from by then;
// this relies on m_fields being declared first.
Record::Record(RecordFields defaults) : m_fields(std::move(defaults)), m_committed(m_fields) {}

Record::~Record() = default;

// The context is told before the listeners, so a listener that turns to it finds it already
// informed.
void Record::attributeAssigned(std::string_view attribute) {
    if (m_context != nullptr) {
        m_context->attributeAssigned(*this, attribute);
    }
    m_changed.send();
}

std::shared_ptr<Record> Record::restore(const RecordName& name, const RecordFields& fields) {
    std::shared_ptr<Record> record = std::visit(
        kit::Overloaded{
            [](const TodoFields& f) -> std::shared_ptr<Record> {
                return std::make_shared<SyncedTodo>(f.uuid, f.title, f.isDone, f.isFavorite, f.createdAt,
                                                    f.completedAt, f.sortIndex, f.deviceID);
            },
            [](const NoteFields& f) -> std::shared_ptr<Record> {
                return std::make_shared<SyncedNote>(f.uuid, f.title, f.updatedAt);
            },
            [](const NoteRevisionFields& f) -> std::shared_ptr<Record> {
                return std::make_shared<SyncedNoteRevision>(f.uuid, f.text, f.editedAt, f.deviceID);
            },
            [](const TimerFields& f) -> std::shared_ptr<Record> {
                return std::make_shared<SyncedTimer>(f.uuid, f.label, f.total, f.sortIndex);
            },
            [](const ShortcutFields& f) -> std::shared_ptr<Record> {
                return std::make_shared<SyncedShortcut>(f.uuid, f.shortcutName, f.customName, f.symbol,
                                                        f.textInput, f.sortIndex);
            },
        },
        fields);
    // The link has no initializer argument; it comes straight from the row.
    record->m_name = name;
    // Replaces the whole variant without going through assign(), so reading a row counts as no
    // edit. It also brings in lineHistory, which the constructor does not take.
    record->m_fields = fields;
    // Without this a rollback would return to the constructor's defaults and their random uuid.
    record->m_committed = fields;
    return record;
}

// Each initializer starts from the declared defaults and then assigns every argument through its
// setter; nobody observes the record yet, so nothing is told.
SyncedTodo::SyncedTodo(kit::Uuid uuid, QString title, bool isDone, bool isFavorite, kit::Date createdAt,
                       std::optional<kit::Date> completedAt, std::int64_t sortIndex, QString deviceID)
    : Record(TodoFields{}) {
    setUuid(uuid);
    setTitle(std::move(title));
    setIsDone(isDone);
    setIsFavorite(isFavorite);
    setCreatedAt(createdAt);
    setCompletedAt(completedAt);
    setSortIndex(sortIndex);
    setDeviceID(std::move(deviceID));
}

SyncedNote::SyncedNote(kit::Uuid uuid, QString title, kit::Date updatedAt) : Record(NoteFields{}) {
    setUuid(uuid);
    setTitle(std::move(title));
    setUpdatedAt(updatedAt);
}

std::vector<std::shared_ptr<SyncedNoteRevision>> SyncedNote::revisions() const {
    if (context() != nullptr) {
        return context()->revisionsOf(*this);
    }
    std::vector<std::shared_ptr<SyncedNoteRevision>> linked;
    // Dropping the dead entries first is what lets the loop use lock() without a null check.
    std::erase_if(m_linkedRevisions, [](const auto& weak) { return weak.expired(); });
    for (const auto& weak : m_linkedRevisions) {
        auto revision = weak.lock();
        // The stored link decides, not the list: a revision since unlinked or moved to another
        // note is still listed here but is passed over.
        if (revision->fields().note == recordName()) {
            linked.push_back(std::move(revision));
        }
    }
    return linked;
}

SyncedNoteRevision::SyncedNoteRevision(kit::Uuid uuid, QString text, kit::Date editedAt, QString deviceID)
    : Record(NoteRevisionFields{}) {
    setUuid(uuid);
    setText(std::move(text));
    setEditedAt(editedAt);
    setDeviceID(std::move(deviceID));
}

std::shared_ptr<SyncedNote> SyncedNoteRevision::note() const {
    const auto& link = fields().note;
    if (!link) {
        return nullptr;
    }
    if (context() != nullptr) {
        return context()->noteNamed(*link);
    }
    // The remembered object counts only while its name matches the stored link. A restored
    // revision has a link but no object, so outside a context it gives null.
    if (m_linkedNote && m_linkedNote->recordName() == *link) {
        return m_linkedNote;
    }
    return nullptr;
}

void SyncedNoteRevision::setNote(const std::shared_ptr<SyncedNote>& note) {
    m_linkedNote = note;
    if (note) {
        // shared_from_this() throws unless a shared_ptr already owns the revision, so a note
        // cannot be linked from a constructor.
        auto self = std::static_pointer_cast<SyncedNoteRevision>(shared_from_this());
        auto& linked = note->m_linkedRevisions;
        if (std::none_of(linked.begin(), linked.end(),
                         [&](const auto& weak) { return weak.lock() == self; })) {
            linked.push_back(self);
        }
        // The note joins before the link is assigned, so whoever hears of the change can already
        // resolve the name through the context.
        if (context() != nullptr && note->context() == nullptr) {
            context()->insert(note);
        }
    }
    assign(&NoteRevisionFields::note, note ? std::optional(note->recordName()) : std::nullopt, "note");
}

SyncedTimer::SyncedTimer(kit::Uuid uuid, QString label, double total, std::int64_t sortIndex)
    : Record(TimerFields{}) {
    setUuid(uuid);
    setLabel(std::move(label));
    setTotal(total);
    setSortIndex(sortIndex);
}

SyncedShortcut::SyncedShortcut(kit::Uuid uuid, QString shortcutName, std::optional<QString> customName,
                               QString symbol, std::optional<QString> textInput, std::int64_t sortIndex)
    : Record(ShortcutFields{}) {
    setUuid(uuid);
    setShortcutName(std::move(shortcutName));
    setCustomName(std::move(customName));
    setSymbol(std::move(symbol));
    setTextInput(std::move(textInput));
    setSortIndex(sortIndex);
}

} // namespace vumo::sync
