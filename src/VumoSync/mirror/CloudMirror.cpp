/*
 * Keeps a local store and one zone of a cloud server in step through cycles that push first and
 * fetch second. A cycle runs from beginCycle() through push(), fetch() and apply() to finish(),
 * partly in server completions, and at most one trigger is remembered while it runs. The store's
 * change log says what to push and which fetched values must give way to local edits. Progress
 * lives in the store as a pushed sequence and a fetched token, so a failed cycle resumes from
 * there. Stopping ends the current run, and late completions are ignored.
 */
#include "VumoSync/mirror/CloudMirror.h"

#include "VumoKit/support/RawEnum.h"
#include "VumoPlatform/diagnostics/DiagnosticsLog.h"
#include "VumoSync/mirror/RecordJson.h"
#include "VumoSync/records/RecordAttributes.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace vumo::sync {

using platform::CloudServerChanges;
using platform::CloudServerError;
using platform::CloudServerRecord;
using platform::CloudServerResult;

namespace {

// The longest wait before a failed cycle is tried again.
constexpr kit::TimeInterval longestRetryDelay = 60;

// Gives store errors the type of server errors, so finish() has one kind of failure to handle.
CloudServerError storeFailure(const StoreError& error) {
    return {CloudServerError::Kind::failed, error.message, {}};
}

QString nameText(const RecordName& name) {
    return QString::fromStdString(name.toString());
}

// What the unpushed part of the change log says about one record.
struct LocalChange {
    RecordKind kind = RecordKind::todo;
    bool inserted = false;
    bool deleted = false;
    std::set<std::string> fields;
    std::optional<RecordName> keptInstead;
    std::optional<kit::Date> insertedAt;
    // When each changed attribute was last changed; none once a change without a time touched it.
    std::map<std::string, std::optional<kit::Date>, std::less<>> editTimes;

    // When the attribute `name` was last changed here, if known.
    std::optional<kit::Date> editTime(std::string_view name) const {
        // An attribute without an entry of its own has the time of the insert. For a row inserted
        // at 10:00 whose title changed at 10:05, the title gives 10:05 and the rest 10:00. An
        // entry holding no time gives none and does not fall back to the insert.
        const auto found = editTimes.find(name);
        return found != editTimes.end() ? found->second : insertedAt;
    }
};

// The change log's entries per record, in the order records first appear.
class LocalChanges {
public:
    explicit LocalChanges(const std::vector<ChangeLogEntry>& entries) {
        for (const ChangeLogEntry& entry : entries) {
            // The index stores positions rather than pointers, because the vector moves its
            // elements as it grows.
            auto [found, isNew] = m_index.try_emplace(entry.name, m_changes.size());
            if (isNew) {
                LocalChange change;
                change.kind = entry.kind;
                m_changes.emplace_back(entry.name, std::move(change));
            }
            LocalChange& change = m_changes[found->second].second;
            switch (entry.operation) {
            case ChangeLogEntry::Operation::insert:
                change.inserted = true;
                change.insertedAt = entry.editedAt;
                break;
            case ChangeLogEntry::Operation::update:
                change.fields.insert(entry.fields.begin(), entry.fields.end());
                for (const std::string& field : entry.fields) {
                    // Entries come oldest first, so the last one tells.
                    change.editTimes.insert_or_assign(field, entry.editedAt);
                }
                break;
            case ChangeLogEntry::Operation::remove:
                change.deleted = true;
                change.keptInstead = entry.keptInstead;
                break;
            }
        }
    }

    const std::vector<std::pair<RecordName, LocalChange>>& all() const { return m_changes; }

    // The pointer stays good as long as this object, since nothing is added after construction.
    const LocalChange* find(const RecordName& name) const {
        const auto found = m_index.find(name);
        return found == m_index.end() ? nullptr : &m_changes[found->second].second;
    }

private:
    std::vector<std::pair<RecordName, LocalChange>> m_changes;
    std::map<RecordName, std::size_t> m_index;
};

} // namespace

// Has to be owned by a shared_ptr: guarded() takes a weak reference to it, which is also why the
// constructor cannot wrap callbacks and start() does so.
class CloudMirror::Engine : public std::enable_shared_from_this<Engine> {
public:
    Engine(std::shared_ptr<ModelContainer> container, platform::CloudRecordServer& server,
           platform::Scheduler& scheduler, const kit::ClockSource& clock, platform::DiagnosticsLog* log)
        : m_container(std::move(container)), m_server(server), m_scheduler(scheduler), m_clock(clock),
          m_log(log) {}

    void start();
    void stop();
    void trigger();
    bool hasUnsentChanges() const {
        RecordStore& store = m_container->store();
        const auto state = store.mirrorState();
        const auto* pushed = std::get_if<MirrorState>(&state);
        // If the state cannot be read, 0 only fills the argument; the check of pushed below makes
        // the answer false.
        const auto entries = store.changesAfter(pushed ? pushed->pushedSequence : 0);
        const auto* log = std::get_if<std::vector<ChangeLogEntry>>(&entries);
        // A store that cannot say holds nothing this mirror could push now either.
        return pushed && log && !log->empty();
    }

    bool connected = false;
    kit::Signal<SyncEvent> events;
    kit::Signal<bool> connectionChanges;

private:
    // Wraps a completion so it runs only while this engine lives and the run it belongs to goes on.
    template <typename... Args, typename F>
    std::function<void(Args...)> guarded(F f) {
        // The run number is taken when the callback is wrapped. One wrapped in run 0 does nothing
        // after a stop and a new start, because m_run is then 1. The weak reference keeps a
        // waiting callback from holding the engine alive, while the locked one keeps it alive
        // during the call.
        return [weak = weak_from_this(), run = m_run, f = std::move(f)](Args... args) {
            auto self = weak.lock();
            if (self && self->m_started && self->m_run == run) {
                f(*self, std::forward<Args>(args)...);
            }
        };
    }

    void setConnected(bool value);
    void beginCycle();
    void push();
    void fetch();
    void apply(const CloudServerChanges& changes);
    void finish(std::optional<CloudServerError> error);
    void skipped(const CloudServerRecord& record, const QString& reason) const;

    std::shared_ptr<ModelContainer> m_container;
    platform::CloudRecordServer& m_server;
    platform::Scheduler& m_scheduler;
    const kit::ClockSource& m_clock;
    platform::DiagnosticsLog* m_log;

    bool m_started = false;
    // Rises on every stop, so completions of an earlier run do nothing.
    std::uint64_t m_run = 0;
    bool m_cycleRunning = false;
    bool m_triggered = false;
    int m_failures = 0;
    // For both timers, 0 means that none is waiting.
    platform::Scheduler::TimerId m_retry = 0;
    platform::Scheduler::TimerId m_localTrigger = 0;
    kit::Subscription m_localSaves;
};

void CloudMirror::Engine::start() {
    if (m_started) {
        return;
    }
    // Set before the handlers are installed and the server starts: guarded callbacks do nothing
    // while it is false, so an early report would be lost.
    m_started = true;
    m_server.setOnConnectionChange(guarded<bool>([](Engine& self, bool value) { self.setConnected(value); }));
    m_server.setOnRemoteChange(guarded<const QString&>([](Engine& self, const QString& zone) {
        // A report without a zone name counts for this zone too.
        if (zone.isEmpty() || zone == QLatin1String(CloudMirror::zone)) {
            self.trigger();
        }
    }));
    // Never within the save: its caller may still be in the middle of its work.
    m_localSaves = m_container->localSaves().connect(guarded<>([](Engine& self) {
        // Several saves before the timer fires share one timer and so lead to one trigger.
        if (self.m_localTrigger != 0) {
            return;
        }
        self.m_localTrigger = self.m_scheduler.scheduleOnce(0, self.guarded<>([](Engine& again) {
            // Cleared first, or every later save would take this timer for one still waiting.
            again.m_localTrigger = 0;
            again.trigger();
        }));
    }));
    m_server.start();
}

void CloudMirror::Engine::stop() {
    if (!m_started) {
        return;
    }
    // Both this and the raised run number hold callbacks back: the flag while the engine is
    // stopped, the number after it has been started again.
    m_started = false;
    ++m_run;
    m_localSaves.reset();
    m_scheduler.cancel(std::exchange(m_retry, 0));
    m_scheduler.cancel(std::exchange(m_localTrigger, 0));
    // The cycle is dropped without a closing event, so an observer that saw it begin gets no end
    // for it.
    m_cycleRunning = false;
    m_triggered = false;
    m_server.setOnConnectionChange({});
    m_server.setOnRemoteChange({});
    m_server.stop();
    // Comes last, so an observer told of the lost connection finds the engine fully stopped.
    if (std::exchange(connected, false)) {
        connectionChanges.send(false);
    }
}

void CloudMirror::Engine::setConnected(bool value) {
    if (connected == value) {
        return;
    }
    // Changed before the signal, so an observer that asks isConnected() gets the new value.
    // Gaining a connection starts no cycle here.
    connected = value;
    if (!value) {
        // The server reports a remote change when it is back, which starts the next cycle.
        m_scheduler.cancel(std::exchange(m_retry, 0));
    }
    connectionChanges.send(value);
}

void CloudMirror::Engine::trigger() {
    if (!m_started) {
        return;
    }
    if (!connected || m_cycleRunning) {
        // Offline or during a cycle, a trigger is only noted. Ten triggers during one cycle lead
        // to one further cycle, started by finish() if this one succeeds.
        m_triggered = true;
        return;
    }
    beginCycle();
}

void CloudMirror::Engine::beginCycle() {
    // A cycle started by something else makes the waiting retry pointless, and left alone it would
    // cause an extra cycle.
    m_scheduler.cancel(std::exchange(m_retry, 0));
    // Cleared before the work begins, so a trigger arriving during the cycle counts as new and is
    // not lost.
    m_triggered = false;
    m_cycleRunning = true;
    events.send(SyncEvent{});
    push();
}

// Sends the net effect of the log entries after the pushed sequence, one record per row, however
// often the row changed. With an empty log it goes straight on to fetch().
void CloudMirror::Engine::push() {
    RecordStore& store = m_container->store();
    const auto state = store.mirrorState();
    if (const auto* error = std::get_if<StoreError>(&state)) {
        finish(storeFailure(*error));
        return;
    }
    auto entries = store.changesAfter(std::get<MirrorState>(state).pushedSequence);
    if (const auto* error = std::get_if<StoreError>(&entries)) {
        finish(storeFailure(*error));
        return;
    }
    const auto& log = std::get<0>(entries);
    if (log.empty()) {
        fetch();
        return;
    }
    // Marks how far this push reaches. If it is 8 and an edit saved during the request gets 9,
    // confirming 8 leaves that edit for the next push.
    const std::int64_t last = log.back().sequence;

    std::vector<CloudServerRecord> records;
    const LocalChanges local(log);
    for (const auto& [name, change] : local.all()) {
        const QString type = QString::fromUtf8(kit::rawValue(change.kind));
        if (change.deleted) {
            // A row made and deleted between two pushes never reached the server.
            if (!change.inserted) {
                records.push_back(
                    {type,
                     nameText(name),
                     {},
                     true,
                     change.keptInstead ? std::optional(nameText(*change.keptInstead)) : std::nullopt,
                     0});
            }
            continue;
        }
        // The values as stored now; a row deleted meanwhile (by another writer) has nothing to push.
        const auto row = store.fetchNamed(change.kind, name);
        if (const auto* error = std::get_if<StoreError>(&row)) {
            finish(storeFailure(*error));
            return;
        }
        const auto& stored = std::get<0>(row);
        if (!stored) {
            continue;
        }
        QJsonObject fields;
        std::vector<std::string_view> pushedNames;
        // A new row sends all its attributes and its stamp, so that another device can create it
        // in the same order. An existing row sends only what changed here, which leaves other
        // devices' edits of its remaining attributes alone.
        if (change.inserted) {
            fields = attributesJson(stored->fields);
            fields.insert(QLatin1String(stampField), static_cast<qint64>(stored->stamp));
            pushedNames = attributeNames(change.kind);
        } else {
            fields = attributesJson(stored->fields, {change.fields.begin(), change.fields.end()});
            pushedNames.assign(change.fields.begin(), change.fields.end());
        }
        // Each value goes up with the time it was changed here, so the server keeps the later edit.
        for (const std::string_view field : pushedNames) {
            // An attribute whose edit time is not known goes up without one.
            if (const auto editedAt = change.editTime(field)) {
                insertEditTime(fields, field, *editedAt);
            }
        }
        records.push_back({type, nameText(name), std::move(fields), false, std::nullopt, 0});
    }

    // Runs after push() may have returned, so the sequence is captured by value. If the store
    // cannot mark it, the cycle fails, and the next one reads the same entries and sends them
    // again.
    const auto pushed = [last](Engine& self) {
        if (auto error = self.m_container->store().markPushed(last)) {
            self.finish(storeFailure(*error));
            return;
        }
        self.fetch();
    };
    // The log can hold entries and still leave nothing to send, for instance for a row made and
    // deleted since the last push. They are marked as pushed all the same, or they would be read
    // again in every cycle.
    if (records.empty()) {
        pushed(*this);
        return;
    }
    m_server.push(QString::fromLatin1(CloudMirror::zone), std::move(records),
                  guarded<CloudServerResult<std::int64_t>>(
                      [pushed](Engine& self, const CloudServerResult<std::int64_t>& result) {
                          // Nothing is marked after a failed push, so its entries stay in the log
                          // for the retry.
                          if (const auto* error = std::get_if<CloudServerError>(&result)) {
                              self.finish(*error);
                              return;
                          }
                          pushed(self);
                      }));
}

void CloudMirror::Engine::fetch() {
    // Read from the store each time, so after a failed cycle the fetch continues from the last
    // token that was saved.
    const auto state = m_container->store().mirrorState();
    if (const auto* error = std::get_if<StoreError>(&state)) {
        finish(storeFailure(*error));
        return;
    }
    m_server.fetchChanges(QString::fromLatin1(CloudMirror::zone), std::get<MirrorState>(state).fetchedToken,
                          guarded<CloudServerResult<CloudServerChanges>>(
                              [](Engine& self, const CloudServerResult<CloudServerChanges>& result) {
                                  if (const auto* error = std::get_if<CloudServerError>(&result)) {
                                      self.finish(*error);
                                      return;
                                  }
                                  self.apply(std::get<CloudServerChanges>(result));
                              }));
}

// Collects the effect of all fetched records in one change set and saves it once. A store error on
// the way returns before that save, so neither rows nor token change and the same records are
// fetched again.
void CloudMirror::Engine::apply(const CloudServerChanges& changes) {
    RecordStore& store = m_container->store();
    // Local changes saved since the push began are not on the server yet: they win over its values
    // and go up with the next push.
    const auto state = store.mirrorState();
    if (const auto* error = std::get_if<StoreError>(&state)) {
        finish(storeFailure(*error));
        return;
    }
    const auto entries = store.changesAfter(std::get<MirrorState>(state).pushedSequence);
    if (const auto* error = std::get_if<StoreError>(&entries)) {
        finish(storeFailure(*error));
        return;
    }
    const LocalChanges unpushed(std::get<0>(entries));

    ChangeSet set;
    // Fetched values must not enter the change log, or the next push would send them back to the
    // server.
    set.recordChanges = false;
    // Saved in the same set as the rows, so the token does not get ahead of them. It also moves
    // past records that are skipped below.
    set.fetchedToken = changes.newestToken;
    for (const CloudServerRecord& record : changes.records) {
        const auto kind = kindOfType(record.recordType);
        const auto name = kit::Uuid::fromString(record.recordName.toStdString());
        if (!kind || !name) {
            skipped(record, kind ? QStringLiteral("the record name is not a UUID")
                                 : QStringLiteral("unknown record type"));
            continue;
        }
        const LocalChange* local = unpushed.find(*name);
        // The row was deleted here and the server does not know yet. Taking the record would bring
        // it back; the deletion goes up with the next push.
        if (local && local->deleted && !record.tombstone) {
            continue;
        }
        const auto row = store.fetchNamed(*kind, *name);
        if (const auto* error = std::get_if<StoreError>(&row)) {
            finish(storeFailure(*error));
            return;
        }
        const auto& stored = std::get<0>(row);
        // A tombstone wins over edits of the row that have not been pushed. If the row is not
        // here, there is nothing to delete.
        if (record.tombstone) {
            if (stored) {
                set.deletes.push_back({*kind, *name, std::nullopt});
            }
            continue;
        }
        auto decoded = decodeRecord(record);
        if (const auto* failure = std::get_if<DecodeFailure>(&decoded)) {
            skipped(record, *failure);
            continue;
        }
        auto& remote = std::get<DecodedRecord>(decoded);
        // Keeps the latest time among the record's attributes, including those whose values lose
        // below, so the store can time later local edits against it.
        for (const auto& [field, editedAt] : remote.editTimes) {
            const auto [seen, isNew] = set.editsSeen.try_emplace(*name, editedAt);
            seen->second = std::max(seen->second, editedAt);
        }
        if (!stored) {
            // Keeps the stamp the record came with, so the row takes the same place in the order
            // as on the device that made it.
            set.inserts.push_back({*name, std::move(remote.fields), remote.stamp, {}});
            continue;
        }
        RecordFields merged = stored->fields;
        std::vector<std::string> changed;
        for (const std::string& field : remote.present) {
            // An attribute changed here goes up with the next push, unless the other device's edit of
            // it is known to be the later one: then the server will keep that edit, and so does this
            // device.
            if (local && (local->inserted || local->fields.contains(field))) {
                const auto mine = local->editTime(field);
                const auto theirs = remote.editTimes.find(field);
                // The remote value wins only if both times are known and its own is later. With a
                // local edit at 10:05, a remote one at 10:07 is taken, while one at 10:05 or
                // without a time leaves the local value.
                if (!mine || theirs == remote.editTimes.end() || !(*mine < theirs->second)) {
                    continue;
                }
            }
            RecordFields candidate = merged;
            copyAttribute(candidate, remote.fields, field);
            // Only real differences count. Records this device has just pushed usually come back
            // with the same values and then cause no update.
            if (candidate != merged) {
                merged = std::move(candidate);
                changed.push_back(field);
            }
        }
        if (!changed.empty()) {
            set.updates.push_back({*name, std::move(merged), std::move(changed), {}});
        }
    }
    const bool writesRows = !set.inserts.empty() || !set.updates.empty() || !set.deletes.empty();
    // With no rows to write and the same token as before, a save would change nothing worth
    // keeping.
    if (!writesRows && changes.newestToken == std::get<MirrorState>(state).fetchedToken) {
        finish(std::nullopt);
        return;
    }
    if (auto error = store.save(set)) {
        finish(storeFailure(*error));
        return;
    }
    // Sent after the save, so observers that read the store find the new rows. A save that only
    // moved the token is not announced.
    if (writesRows) {
        m_container->remoteChanges().send();
    }
    finish(std::nullopt);
}

void CloudMirror::Engine::skipped(const CloudServerRecord& record, const QString& reason) const {
    if (m_log) {
        m_log->write(QStringLiteral("[sync] skipped remote %1 %2: %3")
                         .arg(record.recordType, record.recordName, reason));
    }
}

// Ends every cycle that was not cut short by stop(), whether it succeeded or failed, and decides
// what follows: nothing, another cycle at once for a noted trigger, or a retry after a delay.
void CloudMirror::Engine::finish(std::optional<CloudServerError> error) {
    m_cycleRunning = false;
    events.send(SyncEvent{m_clock.now(), !error, error});
    if (!m_started) {
        return; // an observer stopped the mirror
    }
    if (!error) {
        m_failures = 0;
        if (m_triggered && connected) {
            beginCycle();
        }
        return;
    }
    // Only a successful cycle sets the count back to 0; stopping and starting again does not.
    ++m_failures;
    // Without a connection no retry is set, because the next cycle then waits for the server's
    // report.
    if (connected) {
        const kit::TimeInterval delay =
            std::min(longestRetryDelay, static_cast<kit::TimeInterval>(1LL << std::min(m_failures - 1, 10)));
        m_retry = m_scheduler.scheduleOnce(delay, guarded<>([](Engine& self) {
                                               self.m_retry = 0;
                                               self.trigger();
                                           }));
    }
}

CloudMirror::CloudMirror(std::shared_ptr<ModelContainer> container, platform::CloudRecordServer& server,
                         platform::Scheduler& scheduler, const kit::ClockSource& clock,
                         platform::DiagnosticsLog* log)
    : m_engine(std::make_shared<Engine>(std::move(container), server, scheduler, clock, log)) {}

CloudMirror::~CloudMirror() {
    // The engine can outlive this object for a moment while a callback holds it, so it is stopped
    // here and not left to its own destruction. The server, scheduler, clock and log are held by
    // reference or pointer and must still exist at this point.
    m_engine->stop();
}

void CloudMirror::start() {
    m_engine->start();
}

void CloudMirror::stop() {
    m_engine->stop();
}

void CloudMirror::syncNow() {
    // Does nothing before start(). Offline, it only leaves a note and starts no cycle.
    m_engine->trigger();
}

bool CloudMirror::isConnected() const {
    return m_engine->connected;
}

bool CloudMirror::hasUnsentChanges() const {
    return m_engine->hasUnsentChanges();
}

kit::Signal<SyncEvent>& CloudMirror::events() {
    // The signal belongs to the engine, so the reference must not be used after the mirror is
    // gone.
    return m_engine->events;
}

kit::Signal<bool>& CloudMirror::connectionChanges() {
    return m_engine->connectionChanges;
}

} // namespace vumo::sync
