#pragma once

#include "VumoKit/support/Date.h"
#include "VumoKit/support/Signal.h"
#include "VumoKit/support/Uuid.h"
#include "VumoSync/records/RecordFields.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace vumo::sync {

class ModelContext;
class SyncedNote;
class SyncedNoteRevision;

// Base of the five record classes, made with make_shared and handed around as shared_ptr. Equality
// is row identity: within one context one row is one object, and two rows are never equal even when
// every attribute matches. A record notifies on every assignment of an attribute, also of an equal
// value. Main thread.
class Record : public std::enable_shared_from_this<Record> {
public:
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;
    virtual ~Record();

    RecordKind kind() const { return kindOf(m_fields); }
    // Fresh and random at construction; the row keeps it on every device.
    const RecordName& recordName() const { return m_name; }
    // Sent after every attribute assignment, and when a rollback or a read of the store changes values.
    kit::Signal<>& changed() { return m_changed; }
    const RecordFields& attributes() const { return m_fields; }

    friend bool operator==(const Record& a, const Record& b) { return a.m_name == b.m_name; }

protected:
    explicit Record(RecordFields defaults);

    template <typename F>
    const F& typed() const {
        return std::get<F>(m_fields);
    }

    template <typename F, typename T>
    void assign(T F::*member, T value, std::string_view attribute) {
        std::get<F>(m_fields).*member = std::move(value);
        attributeAssigned(attribute);
    }

    ModelContext* context() const { return m_context; }

private:
    friend class ModelContext;

    // Builds the object for a row read from the store.
    static std::shared_ptr<Record> restore(const RecordName& name, const RecordFields& fields);
    void attributeAssigned(std::string_view attribute);

    RecordName m_name = RecordName::random();
    RecordFields m_fields;
    // The values last read from or written to the store: what a rollback returns to.
    RecordFields m_committed;
    ModelContext* m_context = nullptr;
    kit::Signal<> m_changed;
};

class SyncedTodo final : public Record {
public:
    SyncedTodo(kit::Uuid uuid, QString title, bool isDone, bool isFavorite, kit::Date createdAt,
               std::optional<kit::Date> completedAt, std::int64_t sortIndex, QString deviceID);

    kit::Uuid uuid() const { return fields().uuid; }
    void setUuid(kit::Uuid value) { assign(&TodoFields::uuid, value, "uuid"); }
    QString title() const { return fields().title; }
    void setTitle(QString value) { assign(&TodoFields::title, std::move(value), "title"); }
    bool isDone() const { return fields().isDone; }
    void setIsDone(bool value) { assign(&TodoFields::isDone, value, "isDone"); }
    bool isFavorite() const { return fields().isFavorite; }
    void setIsFavorite(bool value) { assign(&TodoFields::isFavorite, value, "isFavorite"); }
    kit::Date createdAt() const { return fields().createdAt; }
    void setCreatedAt(kit::Date value) { assign(&TodoFields::createdAt, value, "createdAt"); }
    std::optional<kit::Date> completedAt() const { return fields().completedAt; }
    void setCompletedAt(std::optional<kit::Date> value) {
        assign(&TodoFields::completedAt, value, "completedAt");
    }
    std::int64_t sortIndex() const { return fields().sortIndex; }
    void setSortIndex(std::int64_t value) { assign(&TodoFields::sortIndex, value, "sortIndex"); }
    QString deviceID() const { return fields().deviceID; }
    void setDeviceID(QString value) { assign(&TodoFields::deviceID, std::move(value), "deviceID"); }

    const TodoFields& fields() const { return typed<TodoFields>(); }
};

class SyncedNote final : public Record {
public:
    SyncedNote(kit::Uuid uuid, QString title, kit::Date updatedAt);

    kit::Uuid uuid() const { return fields().uuid; }
    void setUuid(kit::Uuid value) { assign(&NoteFields::uuid, value, "uuid"); }
    QString title() const { return fields().title; }
    void setTitle(QString value) { assign(&NoteFields::title, std::move(value), "title"); }
    kit::Date updatedAt() const { return fields().updatedAt; }
    void setUpdatedAt(kit::Date value) { assign(&NoteFields::updatedAt, value, "updatedAt"); }

    // The revisions linked to this note as its context sees them (unsaved links included), in fetch
    // order; for a note in no context, the revisions linked to it so far (none for a fresh note).
    std::vector<std::shared_ptr<SyncedNoteRevision>> revisions() const;

    const NoteFields& fields() const { return typed<NoteFields>(); }

private:
    friend class SyncedNoteRevision;
    friend class ModelContext;

    // Revisions linked before either end joined a context; held weakly so the link makes no cycle.
    mutable std::vector<std::weak_ptr<SyncedNoteRevision>> m_linkedRevisions;
};

class SyncedNoteRevision final : public Record {
public:
    SyncedNoteRevision(kit::Uuid uuid, QString text, kit::Date editedAt, QString deviceID);

    kit::Uuid uuid() const { return fields().uuid; }
    void setUuid(kit::Uuid value) { assign(&NoteRevisionFields::uuid, value, "uuid"); }
    QString text() const { return fields().text; }
    void setText(QString value) { assign(&NoteRevisionFields::text, std::move(value), "text"); }
    kit::Date editedAt() const { return fields().editedAt; }
    void setEditedAt(kit::Date value) { assign(&NoteRevisionFields::editedAt, value, "editedAt"); }
    QString deviceID() const { return fields().deviceID; }
    void setDeviceID(QString value) { assign(&NoteRevisionFields::deviceID, std::move(value), "deviceID"); }
    std::optional<QString> lineHistory() const { return fields().lineHistory; }
    void setLineHistory(std::optional<QString> value) {
        assign(&NoteRevisionFields::lineHistory, std::move(value), "lineHistory");
    }

    // None when unlinked or when the note is gone.
    std::shared_ptr<SyncedNote> note() const;
    // Links the revision (none unlinks it); the note's revisions() then lists it. A note in no context
    // joins the revision's context.
    void setNote(const std::shared_ptr<SyncedNote>& note);

    const NoteRevisionFields& fields() const { return typed<NoteRevisionFields>(); }

private:
    friend class ModelContext;

    // The note object given to setNote(), for resolving the link while the revision is in no context.
    std::shared_ptr<SyncedNote> m_linkedNote;
};

class SyncedTimer final : public Record {
public:
    SyncedTimer(kit::Uuid uuid, QString label, double total, std::int64_t sortIndex);

    kit::Uuid uuid() const { return fields().uuid; }
    void setUuid(kit::Uuid value) { assign(&TimerFields::uuid, value, "uuid"); }
    QString label() const { return fields().label; }
    void setLabel(QString value) { assign(&TimerFields::label, std::move(value), "label"); }
    double total() const { return fields().total; }
    void setTotal(double value) { assign(&TimerFields::total, value, "total"); }
    std::int64_t sortIndex() const { return fields().sortIndex; }
    void setSortIndex(std::int64_t value) { assign(&TimerFields::sortIndex, value, "sortIndex"); }

    const TimerFields& fields() const { return typed<TimerFields>(); }
};

class SyncedShortcut final : public Record {
public:
    SyncedShortcut(kit::Uuid uuid, QString shortcutName, std::optional<QString> customName, QString symbol,
                   std::optional<QString> textInput, std::int64_t sortIndex);

    kit::Uuid uuid() const { return fields().uuid; }
    void setUuid(kit::Uuid value) { assign(&ShortcutFields::uuid, value, "uuid"); }
    QString shortcutName() const { return fields().shortcutName; }
    void setShortcutName(QString value) {
        assign(&ShortcutFields::shortcutName, std::move(value), "shortcutName");
    }
    std::optional<QString> customName() const { return fields().customName; }
    void setCustomName(std::optional<QString> value) {
        assign(&ShortcutFields::customName, std::move(value), "customName");
    }
    QString symbol() const { return fields().symbol; }
    void setSymbol(QString value) { assign(&ShortcutFields::symbol, std::move(value), "symbol"); }
    std::optional<QString> textInput() const { return fields().textInput; }
    void setTextInput(std::optional<QString> value) {
        assign(&ShortcutFields::textInput, std::move(value), "textInput");
    }
    std::int64_t sortIndex() const { return fields().sortIndex; }
    void setSortIndex(std::int64_t value) { assign(&ShortcutFields::sortIndex, value, "sortIndex"); }

    const ShortcutFields& fields() const { return typed<ShortcutFields>(); }
};

} // namespace vumo::sync
