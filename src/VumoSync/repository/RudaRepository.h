#pragma once

#include "VumoKit/support/ClockSource.h"
#include "VumoKit/support/NotificationCenter.h"
#include "VumoKit/support/Signal.h"
#include "VumoKit/support/Uuid.h"
#include "VumoPlatform/runtime/Scheduler.h"
#include "VumoSync/records/RecordKind.h"
#include "VumoSync/repository/DeviceIdentity.h"
#include "VumoSync/repository/NoteDraft.h"
#include "VumoSync/repository/Snapshots.h"
#include "VumoSync/text/NoteMerge.h"
#include "VumoSync/text/NoteTracker.h"

#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <set>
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
// scratch note. Every change is saved at once and followed by a full re-read, so the lists show the
// store and what is not kept yet; changes written by another device are re-read when the container
// announces them. A save that may pass later (a lock, a full disk) stays pending and is tried again
// until it is kept; one the store refuses for good is dropped, so it cannot fail every later save.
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

    // Why input of a kind was not kept: still pending and tried again, or dropped.
    struct SaveProblem {
        QString reason;
        bool willRetry = true;

        friend bool operator==(const SaveProblem&, const SaveProblem&) = default;
    };

    void refresh();
    // Tries once more to keep unsaved changes, then re-reads; what may still be kept stays pending.
    void reloadFromStore();
    // Stops following remote changes.
    void stop();
    // Pending saves are tried again on `scheduler` (which must outlive the repository), 1 s after a
    // failure and twice as long after each further one, up to a minute; without it, only with the
    // next change.
    void retrySavesWith(platform::Scheduler& scheduler);
    // Why the last input of `kind` (a note's for the note) is not in the store; none once it is.
    std::optional<SaveProblem> saveProblem(RecordKind kind) const;
    // The last try at quit: returns whether everything shown is kept; what is not is said in the log.
    bool saveBeforeQuit();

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
    // Keeps what is typed at every key, before it is handed to saveNote(): a crash loses none of it,
    // and the next repository over the store saves it (merged as saveNote() merges). Sends nothing.
    void keepNoteDraft(const QString& text, const std::optional<QString>& editedFrom = std::nullopt);

signals:
    void todosChanged();
    void timersChanged();
    void shortcutsChanged();
    void noteTextChanged();
    void noteHadConflictChanged();
    void saveProblemChanged();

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
    // Saves the draft an earlier run left behind, unless its text is already this device's revision.
    void recoverNoteDraft();
    void setNoteText(const QString& text);
    void setNoteHadConflict(bool value);
    // Saves every pending change, input of `kind` among them; returns whether they are kept. A failure
    // is traced; one that may pass later stays pending and is tried again, any other is rolled back.
    bool save(const char* operation, std::optional<RecordKind> kind);
    void saveAndRefresh(const char* operation, RecordKind kind);
    void retryPendingSave();
    void setSaveProblem(std::optional<SaveProblem> problem);
    void trace(const QString& message) const;

    std::shared_ptr<ModelContext> m_context;
    DeviceIdentity m_device;
    const kit::ClockSource& m_clock;
    kit::NotificationCenter& m_notifications;
    platform::DiagnosticsLog* m_log;
    NoteMerge m_merger;
    NoteDraft m_noteDraft;
    // The kept draft's text was handed to saveNote(): the next save that passes makes it needless.
    bool m_draftHandedOver = false;

    std::vector<TodoSnapshot> m_todos;
    std::vector<TimerSnapshot> m_timers;
    std::vector<ShortcutSnapshot> m_shortcuts;
    QString m_noteText;
    bool m_noteHadConflict = false;
    std::optional<NoteBases> m_noteBases;
    NoteTracker m_noteTracker;
    // The other computer's revision the shown note holds, by device and text, where a computer keeps
    // no history.
    std::optional<std::pair<QString, QString>> m_shownOther;

    // What a queued re-read holds weakly: gone on stop() and with the repository, so a late notice
    // does nothing.
    std::shared_ptr<RudaRepository*> m_following;
    kit::Subscription m_remoteChangeObserver;

    // The kinds with input the last failed save held, and why it failed.
    std::set<RecordKind> m_unsavedKinds;
    std::optional<SaveProblem> m_saveProblem;
    // The kinds saveProblemChanged() last told of.
    std::set<RecordKind> m_noticedKinds;
    platform::Scheduler* m_scheduler = nullptr;
    platform::Scheduler::TimerId m_retry = 0;
    kit::TimeInterval m_retryDelay = 0;
};

} // namespace vumo::sync
