/*
 * Stands between the user interface and the record store: edits go into the model context, are
 * saved, and come back as sorted snapshots whose signals fire only when something differs. A
 * change reported by the store takes the same way back through refresh(). The note is the involved
 * part, since each computer writes its own revision and the shown text is worked out from all of
 * them. A failed save is either kept pending and retried with growing delays or rolled back, and
 * the problem stays on show until a save succeeds.
 */
#include "VumoSync/repository/RudaRepository.h"

#include "VumoPlatform/diagnostics/DiagnosticsLog.h"
#include "VumoSync/records/Records.h"
#include "VumoSync/store/ModelContainer.h"
#include "VumoSync/store/ModelContext.h"
#include "VumoSync/support/Logging.h"
#include "VumoSync/text/UnicodeText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <utility>

namespace vumo::sync {

const kit::Uuid RudaRepository::scratchNoteID =
    kit::Uuid::fromBytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x6E, 0x6F, 0x74, 0x65});
const QString RudaRepository::scratchNoteTitle = QStringLiteral("Notes");

namespace {

// Enough to reach back past the edits of a few pauses in typing.
constexpr std::size_t ownTextsKept = 8;
constexpr kit::TimeInterval firstRetryDelay = 1;
constexpr kit::TimeInterval longestRetryDelay = 60;

// A fetch error comes back as an empty list, the same as having no rows.
template <typename R>
std::vector<std::shared_ptr<R>> fetchAll(ModelContext& context) {
    auto result = context.fetch<R>();
    if (auto* rows = std::get_if<std::vector<std::shared_ptr<R>>>(&result)) {
        return std::move(*rows);
    }
    return {};
}

// Assigns `value` and tells whether it differed.
// What the place of the input says: the cause in a few words where the store names one.
QString reasonOf(const StoreError& error) {
    return error.cause.isEmpty() ? error.message : error.cause;
}

// The change signals hang on this result: an equal value emits nothing, so a refresh that finds
// the same data stays silent.
template <typename T>
bool assign(T& field, T value) {
    if (field == value) {
        return false;
    }
    field = std::move(value);
    return true;
}

} // namespace

// The draft and the tracker are built from m_context and m_device, because the parameters of the
// same meaning have been moved from by then.
RudaRepository::RudaRepository(std::shared_ptr<ModelContext> context, DeviceIdentity device,
                               const kit::ClockSource& clock, kit::NotificationCenter& notifications,
                               platform::DiagnosticsLog* log, QObject* parent)
    : QObject(parent), m_context(std::move(context)), m_device(std::move(device)), m_clock(clock),
      m_notifications(notifications), m_log(log), m_noteDraft(m_context->container().store(), m_device.id),
      m_noteTracker(m_device.id) {
    // The order matters: the context needs the clock before the first edit, and recovering a draft
    // merges it with the note text that refresh() has just worked out. Remote changes are followed
    // last, once there is a complete state to update.
    m_context->timeEditsWith(m_clock);
    refresh();
    recoverNoteDraft();
    observeRemoteChanges();
}

// The retry callback captures this, so it must not outlive the repository.
RudaRepository::~RudaRepository() {
    if (m_scheduler) {
        m_scheduler->cancel(m_retry);
    }
}

// A delivery may still be queued when the repository stops or goes away. It therefore holds only a
// weak pointer to the m_following token, and does nothing once lock() finds the token gone.
void RudaRepository::observeRemoteChanges() {
    m_following = std::make_shared<RudaRepository*>(this);
    // The writer sends within its own work; the re-read waits for the centre's delivery.
    m_remoteChangeObserver = m_context->container().remoteChanges().connect(
        [&notifications = m_notifications, following = std::weak_ptr<RudaRepository*>(m_following)] {
            notifications.deliver([following] {
                if (const auto repository = following.lock()) {
                    (*repository)->remoteChanged();
                }
            });
        });
}

// Resetting the observer ends new notices; resetting the token disarms those already queued for
// delivery.
void RudaRepository::stop() {
    m_remoteChangeObserver.reset();
    m_following.reset();
}

void RudaRepository::remoteChanged() {
    // Rows read again keep this device's pending values over the stored ones.
    if (m_context->hasChanges()) {
        // No kind is named, as this adds no input of its own: the kinds still pending were
        // recorded when their own save failed.
        save("remote change", std::nullopt);
    }
    refresh();
}

// Takes the same steps as remoteChanged(), but at the caller's request and without waiting for a
// notice.
void RudaRepository::reloadFromStore() {
    if (m_context->hasChanges()) {
        save("reload", std::nullopt);
    }
    refresh();
}

// The scheduler is kept by pointer and used again in the destructor, so it must outlive the
// repository. Without one, a failed save stays pending until some later save or reload takes it
// along.
void RudaRepository::retrySavesWith(platform::Scheduler& scheduler) {
    m_scheduler = &scheduler;
}

// There is one problem for the whole context, but it is reported only for the kinds that were
// edited since the last successful save; other kinds get none.
std::optional<RudaRepository::SaveProblem> RudaRepository::saveProblem(RecordKind kind) const {
    // The note's text is kept in its revision.
    const RecordKind asked = kind == RecordKind::noteRevision ? RecordKind::note : kind;
    return m_unsavedKinds.contains(asked) ? m_saveProblem : std::nullopt;
}

bool RudaRepository::saveBeforeQuit() {
    if (!m_context->hasChanges() || save("quit", std::nullopt)) {
        return true;
    }
    // A save that returned false has set m_saveProblem on either of its failure paths, so it can
    // be dereferenced here.
    const QString line =
        QStringLiteral("quitting with input that could not be saved: %1").arg(m_saveProblem->reason);
    qCWarning(syncLog, "%s", qPrintable(line));
    trace(line);
    return false;
}

// Rebuilds all the snapshots from the context's rows and compares each list as a whole with the
// one shown, so one changed row emits the signal of its list and no other.
void RudaRepository::refresh() {
    std::vector<TodoSnapshot> todos;
    for (const auto& todo : fetchAll<SyncedTodo>(*m_context)) {
        todos.push_back({todo->uuid(), todo->title(), todo->isDone(), todo->isFavorite(), todo->createdAt()});
    }
    // Open to-dos come before done ones, then favorites before the rest, then the newest first. An
    // open to-do that is no favorite thus still stands above a done favorite.
    std::stable_sort(todos.begin(), todos.end(), [](const TodoSnapshot& a, const TodoSnapshot& b) {
        if (a.isDone != b.isDone) {
            return !a.isDone;
        }
        if (a.isFavorite != b.isFavorite) {
            return a.isFavorite;
        }
        return a.createdAt > b.createdAt;
    });
    if (assign(m_todos, std::move(todos))) {
        emit todosChanged();
    }

    auto timerRows = fetchAll<SyncedTimer>(*m_context);
    // Rows with an equal sortIndex keep the order in which they were fetched, so they do not swap
    // places between refreshes that fetch alike.
    std::stable_sort(timerRows.begin(), timerRows.end(),
                     [](const auto& a, const auto& b) { return a->sortIndex() < b->sortIndex(); });
    std::vector<TimerSnapshot> timers;
    for (const auto& timer : timerRows) {
        timers.push_back({timer->uuid(), timer->label(), timer->total()});
    }
    if (assign(m_timers, std::move(timers))) {
        emit timersChanged();
    }

    auto shortcutRows = fetchAll<SyncedShortcut>(*m_context);
    std::stable_sort(shortcutRows.begin(), shortcutRows.end(),
                     [](const auto& a, const auto& b) { return a->sortIndex() < b->sortIndex(); });
    std::vector<ShortcutSnapshot> shortcuts;
    for (const auto& shortcut : shortcutRows) {
        shortcuts.push_back({shortcut->uuid(), shortcut->shortcutName(), shortcut->customName(),
                             shortcut->symbol(), shortcut->textInput()});
    }
    if (assign(m_shortcuts, std::move(shortcuts))) {
        emit shortcutsChanged();
    }

    refreshNote();
}

// Looks up by the uuid attribute, which may repeat, and takes the first match. No match and a
// fetch error both give null, which the callers treat as a row that is gone.
template <typename R>
std::shared_ptr<R> RudaRepository::fetchOne(kit::Uuid id) {
    auto rows = m_context->fetch<R>(id);
    if (auto* found = std::get_if<std::vector<std::shared_ptr<R>>>(&rows); found && !found->empty()) {
        return found->front();
    }
    return nullptr;
}

void RudaRepository::addTodo(const QString& title) {
    // A title that is blank once trimmed adds nothing and causes no save.
    const QString trimmedTitle = text::trimmed(title);
    if (trimmedTitle.isEmpty()) {
        return;
    }
    m_context->insert(std::make_shared<SyncedTodo>(kit::Uuid::random(), trimmedTitle, false, false,
                                                   m_clock.now(), std::nullopt, 0, m_device.name));
    saveAndRefresh("add to-do", RecordKind::todo);
}

void RudaRepository::toggleTodo(kit::Uuid id) {
    const auto todo = fetchOne<SyncedTodo>(id);
    if (!todo) {
        return;
    }
    todo->setIsDone(!todo->isDone());
    // Reads the flag just flipped, so it has to follow setIsDone(). Reopening clears the date;
    // completing the to-do again starts its time towards archiveExpired() afresh.
    todo->setCompletedAt(todo->isDone() ? std::optional(m_clock.now()) : std::nullopt);
    saveAndRefresh("toggle to-do", RecordKind::todo);
}

void RudaRepository::renameTodo(kit::Uuid id, const QString& title) {
    const QString trimmedTitle = text::trimmed(title);
    if (trimmedTitle.isEmpty()) {
        return;
    }
    const auto todo = fetchOne<SyncedTodo>(id);
    // An unchanged title has to stop here, because a setter counts as an edit even when the value
    // is equal.
    if (!todo || todo->title() == trimmedTitle) {
        return;
    }
    todo->setTitle(trimmedTitle);
    saveAndRefresh("rename to-do", RecordKind::todo);
}

void RudaRepository::favoriteTodo(kit::Uuid id) {
    const auto todo = fetchOne<SyncedTodo>(id);
    if (!todo) {
        return;
    }
    todo->setIsFavorite(!todo->isFavorite());
    saveAndRefresh("favorite to-do", RecordKind::todo);
}

void RudaRepository::deleteTodo(kit::Uuid id) {
    const auto todo = fetchOne<SyncedTodo>(id);
    if (!todo) {
        return;
    }
    m_context->remove(todo);
    saveAndRefresh("delete to-do", RecordKind::todo);
}

// Removes the to-dos completed more than afterDays ago and returns how many. With 7 days the limit
// is 604,800 seconds: one completed exactly that long ago stays, one a second older goes. The
// caller supplies now; the repository's own clock is not asked.
int RudaRepository::archiveExpired(int afterDays, kit::Date now) {
    const kit::TimeInterval limit = static_cast<kit::TimeInterval>(afterDays) * 86'400.0;
    int count = 0;
    for (const auto& todo : fetchAll<SyncedTodo>(*m_context)) {
        const auto completedAt = todo->completedAt();
        // A to-do marked done without a completion date has no age to measure and is kept.
        if (todo->isDone() && completedAt && now - *completedAt > limit) {
            m_context->remove(todo);
            ++count;
        }
    }
    // The whole batch goes out in a single save, and finding nothing expired costs none.
    if (count > 0) {
        saveAndRefresh("archive to-dos", RecordKind::todo);
    }
    return count;
}

void RudaRepository::addTimer(double total, const QString& label) {
    m_context->insert(std::make_shared<SyncedTimer>(kit::Uuid::random(), label, total,
                                                    static_cast<std::int64_t>(m_timers.size())));
    saveAndRefresh("add timer", RecordKind::timer);
}

void RudaRepository::removeTimer(kit::Uuid id) {
    const auto timer = fetchOne<SyncedTimer>(id);
    if (!timer) {
        return;
    }
    m_context->remove(timer);
    saveAndRefresh("remove timer", RecordKind::timer);
}

void RudaRepository::addShortcut(const QString& name, const QString& symbol) {
    m_context->insert(std::make_shared<SyncedShortcut>(kit::Uuid::random(), name, std::nullopt, symbol,
                                                       std::nullopt,
                                                       static_cast<std::int64_t>(m_shortcuts.size())));
    saveAndRefresh("add shortcut", RecordKind::shortcut);
}

void RudaRepository::removeShortcut(kit::Uuid id) {
    const auto shortcut = fetchOne<SyncedShortcut>(id);
    if (!shortcut) {
        return;
    }
    m_context->remove(shortcut);
    saveAndRefresh("remove shortcut", RecordKind::shortcut);
}

// Returns every row under the shared note ID, which can be more than one, and an empty list on a
// fetch error.
std::vector<std::shared_ptr<SyncedNote>> RudaRepository::fetchScratchNotes() {
    auto rows = m_context->fetch<SyncedNote>(scratchNoteID);
    if (auto* found = std::get_if<std::vector<std::shared_ptr<SyncedNote>>>(&rows)) {
        return std::move(*found);
    }
    return {};
}

// The result runs note by note, not by date; a caller that needs it in time order has to sort it.
std::vector<std::shared_ptr<SyncedNoteRevision>>
RudaRepository::revisionsOf(const std::vector<std::shared_ptr<SyncedNote>>& notes) {
    std::vector<std::shared_ptr<SyncedNoteRevision>> revisions;
    for (const auto& note : notes) {
        const auto own = note->revisions();
        revisions.insert(revisions.end(), own.begin(), own.end());
    }
    return revisions;
}

// Picks this computer's newest revision. One under the current id wins over one under the former
// name even when it is older: with the id's revision edited at 10 and the name's at 20, the first
// is returned. Null when there is neither.
std::shared_ptr<SyncedNoteRevision>
RudaRepository::ownRevision(const std::vector<std::shared_ptr<SyncedNoteRevision>>& revisions) const {
    std::shared_ptr<SyncedNoteRevision> own;
    std::shared_ptr<SyncedNoteRevision> former;
    const auto newer = [](const auto& revision, const auto& than) {
        // The first candidate is taken as it is; on equal dates the later one in the list wins.
        return !than || revision->editedAt() >= than->editedAt();
    };
    for (const auto& revision : revisions) {
        if (revision->deviceID() == m_device.id) {
            own = newer(revision, own) ? revision : own;
        } else if (m_device.hasFormerID() && revision->deviceID() == m_device.name) {
            former = newer(revision, former) ? revision : former;
        }
    }
    return own ? own : former;
}

// Works out the text and the conflict flag to show. When the newest revision of every computer has
// a readable line history, the tracker combines them all. Otherwise this computer's text is merged
// with the newest of the others alone, from a base picked out of the texts both may have had.
void RudaRepository::refreshNote() {
    // Two computers that each created the note before hearing of the other's hold one row each until
    // the duplicate removal joins them: every row's revisions count, so no computer's text is hidden.
    m_shownOther.reset();
    const auto notes = fetchScratchNotes();
    if (notes.empty()) {
        m_noteTracker.show({});
        setNoteText({});
        setNoteHadConflict(false);
        return;
    }
    auto revisions = revisionsOf(notes);
    // Oldest first, so that insert_or_assign() below leaves the latest revision of each other
    // computer in the map.
    std::stable_sort(revisions.begin(), revisions.end(),
                     [](const auto& a, const auto& b) { return a->editedAt() < b->editedAt(); });
    if (revisions.empty()) {
        m_noteTracker.show({});
        setNoteText({});
        return;
    }

    const auto own = ownRevision(revisions);
    // Each computer's newest revision; a computer shows the same text as every other that has them.
    std::map<QString, std::shared_ptr<SyncedNoteRevision>> newest;
    std::shared_ptr<SyncedNoteRevision> newestOther;
    for (const auto& revision : revisions) {
        // Older revisions of this device are not another's text; others under the former name may be
        // a computer that shared it.
        const bool mine = revision == own || revision->deviceID() == m_device.id;
        if (!mine && (!newestOther || revision->editedAt() > newestOther->editedAt())) {
            newestOther = revision;
        }
        if (!mine) {
            newest.insert_or_assign(revision->deviceID(), revision);
        }
    }
    // Filed under the current id even when the row still carries the former name, so the tracker
    // sees this computer under one name only.
    if (own) {
        newest.insert_or_assign(m_device.id, own);
    }
    std::vector<NoteHead> heads;
    for (const auto& [device, revision] : newest) {
        // A revision whose history does not decode adds no head. That leaves heads shorter than
        // newest, which is how the check below learns that the tracker cannot work from histories
        // alone.
        if (auto history = NoteHistory::decode(revision->lineHistory(), revision->text())) {
            heads.push_back({device, revision->text(), std::move(*history)});
        }
    }
    if (heads.size() == newest.size()) {
        m_noteTracker.show(std::move(heads));
        const QString merged = m_noteTracker.shown().text();
        setNoteText(merged);
        // The flag is read off the merged text: it holds as long as the separator stands in it.
        setNoteHadConflict(merged.contains(NoteMerge::separator));
        return;
    }

    // A computer of a build that keeps no history: its text is merged with this one's as before.
    if (newestOther) {
        m_shownOther.emplace(newestOther->deviceID(), newestOther->text());
    }
    // With no other computer's revision, own cannot be null: the list is not empty, and whatever
    // is not another's carries this device's id or is own itself.
    if (!newestOther) {
        setNoteText(own->text());
        setNoteHadConflict(false);
    } else if (own) {
        const QString merged = m_merger.merge(baseWith(*newestOther), own->text(), newestOther->text());
        setNoteText(merged);
        setNoteHadConflict(merged.contains(NoteMerge::separator));
    } else {
        setNoteText(newestOther->text());
        setNoteHadConflict(false);
    }
    // Only the texts of own and newestOther went into what is shown, so the histories of further
    // computers are dropped. The lookup cannot fail, as the head's device came from a key of
    // newest.
    std::erase_if(heads, [&](const NoteHead& head) {
        const auto& revision = newest.at(head.device);
        return revision != own && revision != newestOther;
    });
    m_noteTracker.showUntracked(m_noteText, heads);
}

std::string RudaRepository::noteBasesKey() const {
    // Per device: tests and tools may open one store as several computers.
    return "noteBases." + m_device.id.toStdString();
}

// Reads the kept bases on first use and serves them from memory afterwards. The object is created
// before the read, so a store error leaves empty bases and is not tried again.
NoteBases& RudaRepository::noteBases() {
    if (!m_noteBases) {
        m_noteBases.emplace();
        auto kept = m_context->container().store().localValue(noteBasesKey());
        if (const auto* value = std::get_if<0>(&kept); value && *value) {
            // Anything else than what keepNoteBases() writes (a file edited by hand) is left out.
            const QJsonObject json = QJsonDocument::fromJson((*value)->toUtf8()).object();
            for (const auto& entry : json.value(QLatin1String("own")).toArray()) {
                if (entry.isString()) {
                    m_noteBases->own.push_back(entry.toString());
                }
            }
            const QJsonObject taken = json.value(QLatin1String("taken")).toObject();
            for (auto entry = taken.begin(); entry != taken.end(); ++entry) {
                if (entry->isString()) {
                    m_noteBases->taken.emplace(entry.key(), entry->toString());
                }
            }
        }
    }
    return *m_noteBases;
}

// Writes both lists as one JSON object, the shape noteBases() reads. It dereferences m_noteBases,
// so noteBases() must have run before. A failed write is only logged, and the copy in memory goes
// on serving this run.
void RudaRepository::keepNoteBases() {
    QJsonArray own;
    for (const QString& text : m_noteBases->own) {
        own.push_back(text);
    }
    QJsonObject taken;
    for (const auto& [device, text] : m_noteBases->taken) {
        taken.insert(device, text);
    }
    const QJsonObject json{{QLatin1String("own"), own}, {QLatin1String("taken"), taken}};
    if (auto error = m_context->container().store().setLocalValue(
            noteBasesKey(), QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact)))) {
        trace(QStringLiteral("keeping the note's merge bases failed: %1").arg(error->message));
    }
}

std::optional<QString> RudaRepository::baseWith(const SyncedNoteRevision& other) {
    // The newest text both had is among these: one of this computer's that the other took into its
    // own, or the other's that this one took. One the other never saw lies further from its text (by
    // the lines only this computer has) than the one it grew from.
    const NoteBases& bases = noteBases();
    // A copy, because the text taken from the other computer is a candidate for this call only and
    // must not enter the kept list.
    std::vector<QString> candidates = bases.own;
    if (const auto taken = bases.taken.find(other.deviceID()); taken != bases.taken.end()) {
        candidates.push_back(taken->second);
    }
    return m_merger.likelyBase(candidates, other.text());
}

// Turns the typed text into this computer's revision: it is first brought up to date with what
// shows now, then the merge bases are recorded, then the note and the revision are updated or
// created, and last comes the save. The bases have to be recorded before setNoteText() replaces
// m_noteText, as the text shown until now is one of them.
void RudaRepository::saveNote(const QString& typed, const std::optional<QString>& editedFrom) {
    // New lines are numbered from the time on as well, so that a computer whose own revision is gone
    // reuses no number.
    const kit::Date now = m_clock.now();
    // Whole milliseconds since the reference date: 10.5 seconds gives 10,500.
    const auto serialFloor = static_cast<std::int64_t>(now.secondsSinceReferenceDate() * 1000);
    // Lines that arrived while the user typed stay: the edit is applied to what shows now.
    QString text = typed;
    if (editedFrom && !text::canonicallyEqual(*editedFrom, m_noteText)) {
        // The tracker goes first, as it knows the lines by their history. When it gives no result,
        // a three-way merge takes over, with the text the typing began from as its base.
        const auto handedOver = m_noteTracker.handOver(*editedFrom, typed, serialFloor);
        text = handedOver ? *handedOver : m_merger.merge(*editedFrom, typed, m_noteText);
    }
    // A reference into the kept state, so the changes below are lasting; before is a copy that
    // shows whether they need writing.
    NoteBases& bases = noteBases();
    const NoteBases before = bases;
    // Erasing before appending moves a known text to the newest place instead of listing it twice.
    // With A, B, C kept, B showing and D saved, the list becomes A, C, B, D.
    for (const QString& each : {m_noteText, text}) {
        std::erase(bases.own, each);
        bases.own.push_back(each);
    }
    // A save adds at most two texts, so a full list of 8 can reach 10 and then loses its two
    // oldest.
    if (bases.own.size() > ownTextsKept) {
        bases.own.erase(bases.own.begin(), bases.own.end() - static_cast<std::ptrdiff_t>(ownTextsKept));
    }
    // An edit of what showed holds that computer's text: from now on both have it.
    if (editedFrom && m_shownOther) {
        bases.taken.insert_or_assign(m_shownOther->first, m_shownOther->second);
    }
    if (bases != before) {
        keepNoteBases();
    }
    const auto notes = fetchScratchNotes();
    // With several rows any of them will do, since the revisions of all rows are read together.
    auto note = notes.empty() ? nullptr : notes.front();
    if (!note) {
        note = std::make_shared<SyncedNote>(scratchNoteID, scratchNoteTitle, now);
        m_context->insert(note);
    }
    note->setUpdatedAt(now);

    // A note created just above is not in notes, so no revision is found and a new one is made for
    // it.
    auto own = ownRevision(revisionsOf(notes));
    if (own) {
        // A revision found under the former name becomes this device's for good, so it is neither
        // read as another computer's text nor left behind beside a new one.
        own->setDeviceID(m_device.id);
        own->setText(text);
        own->setEditedAt(now);
    } else {
        own = std::make_shared<SyncedNoteRevision>(kit::Uuid::random(), text, now, m_device.id);
        own->setNote(note);
        m_context->insert(own);
    }
    // Has to follow each change of the text, because refreshNote() decodes the history against the
    // text it is stored with.
    own->setLineHistory(m_noteTracker.save(text, serialFloor).encode(text));
    // Unlike the other edits, this one shows its result directly and runs no refresh after a
    // successful save.
    setNoteText(text);
    // Set before the save, which drops the draft only when it succeeds. After a failure the flag
    // stays, so the later save that gets through clears the draft.
    m_draftHandedOver = true;
    save("save note", RecordKind::note);
}

void RudaRepository::keepNoteDraft(const QString& text, const std::optional<QString>& editedFrom) {
    // The newer typing is in no revision yet. Without this reset, a save still pending for an
    // earlier hand-over would clear the draft that holds it.
    m_draftHandedOver = false;
    if (!m_noteDraft.write({text, editedFrom})) {
        trace(QStringLiteral("keeping the typed note failed"));
    }
}

// A draft found at startup was typed but not confirmed as saved. It goes through saveNote() like
// any other edit, so it is merged with what other computers wrote meanwhile, and the save clears
// it.
void RudaRepository::recoverNoteDraft() {
    const auto typed = m_noteDraft.read();
    if (!typed) {
        return;
    }
    const auto own = ownRevision(revisionsOf(fetchScratchNotes()));
    // The text did reach the store and only the clearing was left undone, so saving it again would
    // just give the revision a later date.
    if (own && own->text() == typed->text) {
        m_noteDraft.clear();
        return;
    }
    trace(QStringLiteral("saving the note as typed before the last quit"));
    saveNote(typed->text, typed->editedFrom);
}

void RudaRepository::setNoteText(const QString& text) {
    if (assign(m_noteText, text)) {
        emit noteTextChanged();
    }
}

void RudaRepository::setNoteHadConflict(bool value) {
    if (assign(m_noteHadConflict, value)) {
        emit noteHadConflictChanged();
    }
}

// Saves all that is pending in the context, not only the operation's own change, and returns
// whether that worked. The operation serves the log alone; the kind marks where a failure is to be
// shown.
bool RudaRepository::save(const char* operation, std::optional<RecordKind> kind) {
    if (kind) {
        m_unsavedKinds.insert(*kind);
    }
    const auto error = m_context->save();
    if (!error) {
        // The flag is taken down along with the draft, so later saves of other kinds leave a newer
        // draft alone.
        if (std::exchange(m_draftHandedOver, false)) {
            m_noteDraft.clear();
        }
        // Emptied before setSaveProblem(), which compares the kinds with those last announced.
        m_unsavedKinds.clear();
        setSaveProblem(std::nullopt);
        if (m_scheduler) {
            m_scheduler->cancel(std::exchange(m_retry, 0));
        }
        m_retryDelay = 0;
        return true;
    }
    // Only the operation and the store's reason: the user's texts never reach the log.
    trace(QStringLiteral("saving failed (%1): %2").arg(QLatin1String(operation), error->message));
    if (!error->retryable) {
        // Kept pending, it would fail every later save with it.
        m_context->rollback();
        trace(QStringLiteral("unsaved changes discarded (%1)").arg(QLatin1String(operation)));
        // The kinds stay marked after the rollback, so the places of the lost input go on showing
        // the reason until a save succeeds.
        setSaveProblem(SaveProblem{reasonOf(*error), false});
        // Takes the discarded values off the screen again.
        refresh();
        return false;
    }
    setSaveProblem(SaveProblem{reasonOf(*error), true});
    // One retry waits at a time: further failures before it runs neither add another nor lengthen
    // the delay.
    if (m_scheduler && m_retry == 0) {
        // Successive failed retries wait 1, 2, 4, 8, 16, 32 and then 60 seconds each; a success
        // starts over at 1.
        m_retryDelay = m_retryDelay == 0 ? firstRetryDelay : std::min(m_retryDelay * 2, longestRetryDelay);
        m_retry = m_scheduler->scheduleOnce(m_retryDelay, [this] {
            // Zeroed before the attempt, or a retry that fails could not schedule the next one.
            m_retry = 0;
            retryPendingSave();
        });
    }
    return false;
}

void RudaRepository::retryPendingSave() {
    // Another save or a rollback may have settled the changes while the retry was waiting.
    if (!m_context->hasChanges()) {
        return;
    }
    if (save("retry", std::nullopt)) {
        trace(QStringLiteral("pending changes saved on a later try"));
    }
    refresh();
}

void RudaRepository::saveAndRefresh(const char* operation, RecordKind kind) {
    // The refresh follows whatever the outcome, so an edit that is still pending shows as well.
    save(operation, kind);
    refresh();
}

// Announces a problem only when it or the set of kinds it concerns has changed. A success after a
// success compares none with none and an empty set with an empty set, and emits nothing.
void RudaRepository::setSaveProblem(std::optional<SaveProblem> problem) {
    // A second kind of input failing for the same reason must show where it was made too.
    if (problem != m_saveProblem || m_unsavedKinds != m_noticedKinds) {
        m_saveProblem = std::move(problem);
        m_noticedKinds = m_unsavedKinds;
        emit saveProblemChanged();
    }
}

void RudaRepository::trace(const QString& message) const {
    if (m_log) {
        m_log->write(QStringLiteral("[sync] ") + message);
    }
}

} // namespace vumo::sync
