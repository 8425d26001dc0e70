#pragma once

#include "VumoKit/support/ClockSource.h"
#include "VumoKit/support/NotificationCenter.h"
#include "VumoKit/support/Signal.h"
#include "VumoKit/support/Uuid.h"
#include "VumoSync/repository/DeviceIdentity.h"
#include "VumoSync/repository/Snapshots.h"
#include "VumoSync/text/NoteMerge.h"

#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vumo::platform {
class DiagnosticsLog;
}

namespace vumo::sync {

class ModelContext;
class SyncedNote;
class SyncedNoteRevision;
class SyncedTodo;

// The one way the application reads and changes the synced to-dos, timers, Shortcuts entries and the
// scratch note. Every change is saved at once and followed by a full re-read, so the lists always
// show the store; changes written by another device are re-read when the container announces them.
// Every notify signal fires only on a real change. Main thread only.
// What this computer knows of the note's past, kept beside the records so that it outlasts a
// restart: the texts its note recently had (oldest first), and per other computer the text of that
// computer's revision it last took into its own.
struct NoteBases {
    std::vector<QString> own;
    std::map<QString, QString> taken;

    friend bool operator==(const NoteBases&, const NoteBases&) = default;
};

class RudaRepository final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString noteText READ noteText NOTIFY noteTextChanged)
    Q_PROPERTY(bool noteHadConflict READ noteHadConflict NOTIFY noteHadConflictChanged)

public:
    // The single scratch note every device shares: 00000000-0000-0000-0000-00006E6F7465.
    static const kit::Uuid scratchNoteID;
    static const QString scratchNoteTitle;

    // Reads every list before returning, then follows the container's remote changes, re-reading as
    // the centre delivers them. The clock, the centre and the log must outlive the repository.
    RudaRepository(std::shared_ptr<ModelContext> context, DeviceIdentity device,
                   const kit::ClockSource& clock, kit::NotificationCenter& notifications,
                   platform::DiagnosticsLog* log = nullptr, QObject* parent = nullptr);
    ~RudaRepository() override;

    // Open before done, favourites first within each, newest first; ties keep the store's order.
    const std::vector<TodoSnapshot>& todos() const { return m_todos; }
    const std::vector<TimerSnapshot>& timers() const { return m_timers; }
    const std::vector<ShortcutSnapshot>& shortcuts() const { return m_shortcuts; }
    // The scratch note as this device shows it.
    QString noteText() const { return m_noteText; }
    // The shown note holds both this device's text and another's, with the separator between.
    bool noteHadConflict() const { return m_noteHadConflict; }
    // What marks this device's note revision.
    const QString& deviceID() const { return m_device.id; }

    void refresh();
    // Drops unsaved changes (after one more try to save them) and re-reads.
    void reloadFromStore();
    // Stops following remote changes.
    void stop();

    void addTodo(const QString& title);
    void toggleTodo(kit::Uuid id);
    void renameTodo(kit::Uuid id, const QString& title);
    void favoriteTodo(kit::Uuid id);
    void deleteTodo(kit::Uuid id);
    // Deletes done to-dos completed more than `afterDays` days before `now`; returns how many.
    int archiveExpired(int afterDays, kit::Date now);

    void addTimer(double total, const QString& label);
    void removeTimer(kit::Uuid id);

    void addShortcut(const QString& name, const QString& symbol);
    void removeShortcut(kit::Uuid id);

    // Stores `text` as this device's revision and shows it; does not re-read. `editedFrom` is the
    // note as it showed when the user began the edit: when the note changed since (another
    // computer's lines arrived meanwhile), the edit is merged into what shows now instead of
    // replacing it. Without it, `text` is stored exactly as typed.
    void saveNote(const QString& text, const std::optional<QString>& editedFrom = std::nullopt);

signals:
    void todosChanged();
    void timersChanged();
    void shortcutsChanged();
    void noteTextChanged();
    void noteHadConflictChanged();

private:
    void observeRemoteChanges();
    void remoteChanged();
    template <typename R>
    std::shared_ptr<R> fetchOne(kit::Uuid id);
    // Every row of the scratch note, in fetch order; a failed fetch counts as none.
    std::vector<std::shared_ptr<SyncedNote>> fetchScratchNotes();
    static std::vector<std::shared_ptr<SyncedNoteRevision>>
    revisionsOf(const std::vector<std::shared_ptr<SyncedNote>>& notes);
    // This device's revision: the newest under its id, else (until it writes one) the newest under the
    // name it used before; none when neither exists.
    std::shared_ptr<SyncedNoteRevision>
    ownRevision(const std::vector<std::shared_ptr<SyncedNoteRevision>>& revisions) const;
    void refreshNote();
    // What the note's merges are based on, read from the store once.
    NoteBases& noteBases();
    std::string noteBasesKey() const;
    // The text both this device and `other`'s computer most likely last had; none when nothing is known.
    std::optional<QString> baseWith(const SyncedNoteRevision& other);
    void keepNoteBases();
    void setNoteText(const QString& text);
    void setNoteHadConflict(bool value);
    // Returns whether the save succeeded; a failure is traced, the change stays pending.
    bool save(const char* operation);
    void saveAndRefresh(const char* operation);
    // The context's rollback, after one more try to keep what is pending.
    void rollback(const char* reason);
    void trace(const QString& message) const;

    std::shared_ptr<ModelContext> m_context;
    DeviceIdentity m_device;
    const kit::ClockSource& m_clock;
    kit::NotificationCenter& m_notifications;
    platform::DiagnosticsLog* m_log;
    NoteMerge m_merger;

    std::vector<TodoSnapshot> m_todos;
    std::vector<TimerSnapshot> m_timers;
    std::vector<ShortcutSnapshot> m_shortcuts;
    QString m_noteText;
    bool m_noteHadConflict = false;
    std::optional<NoteBases> m_noteBases;
    // The other computer's revision the shown note holds, by device and text.
    std::optional<std::pair<QString, QString>> m_shownOther;

    // What a queued re-read holds weakly: gone on stop() and with the repository, so a late notice
    // does nothing.
    std::shared_ptr<RudaRepository*> m_following;
    kit::Subscription m_remoteChangeObserver;
};

} // namespace vumo::sync
