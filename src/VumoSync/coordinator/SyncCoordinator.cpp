/*
 * Opens the local record store, joins it to a cloud mirror when sync is on and configured, and
 * condenses the outcome into one status. start() runs makeContainer(), which moves an old store
 * into place, opens the file and, for the cloud, waits for a server before startMirror(); then the
 * account is checked and the observers are connected. Afterwards sync events and account changes
 * drive the status. Answers that come later hold m_alive weakly and do nothing once the
 * coordinator is gone. Paths that end without a mirror still release those waiting for the first
 * fetch.
 */
#include "VumoSync/coordinator/SyncCoordinator.h"

#include "VumoPlatform/diagnostics/DiagnosticsLog.h"
#include "VumoSync/coordinator/SyncBackend.h"
#include "VumoSync/mirror/CloudMirror.h"
#include "VumoSync/mirror/SyncEvent.h"
#include "VumoSync/store/SqliteFile.h"
#include "VumoSync/support/Logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sqlite3.h>

#include <cmath>
#include <utility>

namespace vumo::sync {

namespace {

using platform::CloudRecordServer;
using platform::CloudServerError;

// Counts the first try too: attempts 0, 1 and 2, with pauses of 2 s and 4 s between them.
constexpr int accountAttempts = 3;

QString standardDataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

// Whether `path` is a record store of ours: an SQLite file holding our tables. The data folder is
// shared with every other application, so a "default.store" of someone else's stays where it is. The
// file is read as immutable, so neither it nor anything beside it changes (a plain read-only open
// would make a "-shm" file).
bool isOurStore(const QString& path) {
    sqlite3* db = nullptr;
    // Stays -1 when the file cannot be opened or queried, which fails the test below just as a
    // wrong count does.
    int tables = -1;
    if (sqlite3_open_v2(sqlite::readOnlyUri(path).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                        nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db,
                               "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                               "('Metadata', 'ChangeLog', 'SyncedTodo', 'SyncedNote', 'SyncedNoteRevision', "
                               "'SyncedTimer', 'SyncedShortcut')",
                               -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            tables = sqlite3_column_int(statement, 0);
        }
        // Must come before the close: sqlite3_close() refuses while a statement is still open.
        // Finalizing a null statement does nothing.
        sqlite3_finalize(statement);
    }
    // Needed even when the open failed, since SQLite usually hands out a handle then as well.
    // Closing null does nothing.
    sqlite3_close(db);
    // All seven names have to be there; a file with six of them is left where it is.
    return tables == 7;
}

} // namespace

QString PushRegistration::description() const {
    switch (state) {
    case State::failed:
        return QStringLiteral("failed(\"%1\")").arg(failure);
    case State::pending:
        return QStringLiteral("pending");
    case State::registered:
        return QStringLiteral("registered");
    }
    return {};
}

SyncCoordinator::SyncCoordinator(QString containerID, SyncBackend& backend, Environment environment,
                                 QObject* parent)
    : QObject(parent), m_containerID(std::move(containerID)), m_backend(backend),
      m_environment(std::move(environment)) {
    // Settled once here, because migrateLegacyStoreIfNeeded() uses the folder as given and has no
    // fallback of its own, unlike storeURL().
    if (m_environment.dataFolder.isEmpty()) {
        m_environment.dataFolder = standardDataFolder();
    }
}

SyncCoordinator::~SyncCoordinator() {
    // Stopped while the server and the container it works with still exist.
    if (m_mirror) {
        m_mirror->stop();
    }
}

QString SyncCoordinator::storeURL(const QString& dataFolder) {
    const QString folder =
        (dataFolder.isEmpty() ? standardDataFolder() : dataFolder) + QStringLiteral("/Vumo");
    // Asking for the path also creates its folder, which both the migration's rename and the
    // opening of the store rely on. A data folder of "/data" gives "/data/Vumo/Vumo.store".
    QDir().mkpath(folder);
    return folder + QStringLiteral("/Vumo.store");
}

void SyncCoordinator::migrateLegacyStoreIfNeeded(const QString& dataFolder, const QString& target) {
    // A store already at the new place wins, and the old one is not touched. This is why the
    // migration has to run before the store is opened.
    if (QFileInfo::exists(target)) {
        return;
    }
    const QString legacy = dataFolder + QStringLiteral("/default.store");
    if (!QFileInfo(legacy).isFile() || !isOurStore(legacy)) {
        return;
    }
    // The companions follow only the store itself: SQLite would delete a WAL that sits beside a
    // store file it has to make anew, and with it the last transactions.
    if (!QFile::rename(legacy, target)) {
        return;
    }
    // SQLite finds these files by the store's name plus the suffix, so they must take the new name
    // as well: "default.store-wal" becomes "Vumo.store-wal".
    for (const char* suffix : {"-wal", "-shm"}) {
        if (QFileInfo::exists(legacy + QLatin1String(suffix))) {
            QFile::rename(legacy + QLatin1String(suffix), target + QLatin1String(suffix));
        }
    }
    const QString assets = dataFolder + QStringLiteral("/default_ckAssets");
    if (QFileInfo(assets).isDir()) {
        // The folder ends up beside the store, under the store's new base name.
        QDir().rename(assets, QFileInfo(target).absolutePath() + QStringLiteral("/Vumo_ckAssets"));
    }
}

void SyncCoordinator::start(bool syncEnabled, std::function<void()> done, std::function<void()> storeOpened) {
    auto finish = [done = std::move(done)] {
        if (done) {
            done();
        }
    };
    // Only the first call opens anything. A later one runs its `done` at once, even while the
    // first is still waiting for the server, and its `storeOpened` is not used.
    if (m_started) {
        finish();
        return;
    }
    m_started = true;
    m_storeOpened = std::move(storeOpened);
    // Sync switched off is the reason, whether or not a database is configured.
    if (!syncEnabled) {
        makeContainer(false, [this, finish] {
            // Remembered so that a later refreshAccountStatus() does not replace "disabled" with
            // "container unavailable".
            m_syncTurnedOff = true;
            setStatus(SyncStatus::unavailable(SyncUnavailability::disabled));
            finish();
        });
        return;
    }
    if (!m_backend.hasCloudConfiguration()) {
        makeContainer(false, [this, finish] {
            // Set after the store was opened locally: the rows are usable, and the error only
            // explains why they are not mirrored.
            setAccountError(QString::fromUtf8(missingConfigurationMessage));
            setStatus(SyncStatus::unavailable(SyncUnavailability::containerUnavailable));
            finish();
        });
        return;
    }
    // Nothing is synced until the database answers, however long that takes.
    setStatus(SyncStatus::connecting());
    makeContainer(true, [this, finish] {
        // The observers are connected after this first check has ended, so until then sync events
        // and account changes do not touch the status. The check also runs when the store or the
        // server failed, and then reports the container as unavailable.
        refreshAccountStatus([this, finish] {
            observeSyncEvents();
            observeAccountChanges();
            finish();
        });
    });
}

void SyncCoordinator::makeContainer(bool cloud, std::function<void()> done) {
    const QString path = storeURL(m_environment.dataFolder);
    // Has to precede the opening, which works on whatever file is at `path`.
    migrateLegacyStoreIfNeeded(m_environment.dataFolder, path);
    // Opened once, mirrored or not: the mirror is not part of the file, so a second attempt would meet
    // the same file again.
    auto opened = m_backend.openStore(path);
    if (const auto* error = std::get_if<StoreError>(&opened)) {
        qCWarning(syncLog).noquote() << "The record store was not opened:" << error->message << error->detail;
        // The container error speaks of the cloud side, so it is set only when a mirror was
        // wanted; the store error is set in both cases.
        if (cloud) {
            setContainerError(error->message);
        }
        setLocalOnly(true);
        setStoreError(error->message);
        // No fetch will ever come without a store, so the waiters are released now instead of
        // waiting for good.
        firstFetchFinished();
        storeOpenAttempted();
        done();
        return;
    }
    auto store = std::get<std::shared_ptr<RecordStore>>(std::move(opened));
    if (!cloud) {
        openLocal(std::move(store), std::move(done));
        return;
    }
    // The rows are served from the file at once; the mirror joins them once the cloud database's
    // configuration is known, however long the database takes to answer.
    setContainer(std::make_shared<ModelContainer>(std::move(store)));
    // Called before the server is asked for, so the owner can show the local rows while the cloud
    // side is still being set up.
    storeOpenAttempted();
    m_backend.makeServer([this, alive = std::weak_ptr(m_alive),
                          done = std::move(done)](SyncBackend::ServerResult result) mutable {
        if (alive.expired()) {
            return;
        }
        if (const auto* error = std::get_if<CloudServerError>(&result)) {
            setContainerError(error->message);
            // The store stays open and in use; only the mirror is missing, and with it the first
            // fetch others may be waiting for.
            setLocalOnly(true);
            firstFetchFinished();
            done();
            return;
        }
        // Cleared before `done`, because the account check that follows ends early while the store
        // counts as local only.
        setLocalOnly(false);
        setContainerError(std::nullopt);
        // Needs the container set above, as the mirror is built on it.
        startMirror(std::get<std::shared_ptr<CloudRecordServer>>(std::move(result)));
        done();
    });
}

void SyncCoordinator::openLocal(std::shared_ptr<RecordStore> store, std::function<void()> done) {
    // The container is in place before any waiter or callback runs, so they can read the rows
    // straight away.
    setLocalOnly(true);
    setContainer(std::make_shared<ModelContainer>(std::move(store)));
    firstFetchFinished();
    storeOpenAttempted();
    done();
}

void SyncCoordinator::storeOpenAttempted() {
    // Taken out of the member before the call, so it runs at most once.
    if (auto opened = std::exchange(m_storeOpened, {})) {
        opened();
    }
}

void SyncCoordinator::afterFirstFetch(std::function<void()> done) {
    if (!done) {
        return;
    }
    // "Over" includes the cases where no fetch will happen, such as sync switched off, so a caller
    // need not tell them apart.
    if (m_firstFetchOver) {
        done();
        return;
    }
    m_firstFetchWaiters.push_back(std::move(done));
}

void SyncCoordinator::firstFetchFinished() {
    if (m_firstFetchOver) {
        return;
    }
    // Set before the waiters run: one that calls afterFirstFetch() again is then served at once
    // instead of joining a queue nobody empties.
    m_firstFetchOver = true;
    for (auto& waiter : std::exchange(m_firstFetchWaiters, {})) {
        waiter();
    }
}

void SyncCoordinator::startMirror(std::shared_ptr<CloudRecordServer> server) {
    // Kept in a member because the mirror is given only a reference to it.
    m_server = std::move(server);
    m_mirror = std::make_unique<CloudMirror>(m_container, *m_server, m_environment.scheduler,
                                             m_environment.clock, m_environment.log);
    m_server->setOnListenOutcome([this](const std::optional<CloudServerError>& failure) {
        notePushRegistration(failure ? PushRegistration::failed(failure->message)
                                     : PushRegistration::registered());
    });
    // A change of connection goes into the same signal as noteAccountChange(), so both lead to a
    // new account check once observeAccountChanges() has connected.
    m_mirrorConnection = m_mirror->connectionChanges().connect([this](bool) { m_accountChanges.send(); });
    // A cycle that succeeded has fetched and applied everything the server held.
    m_firstFetchObserver = m_mirror->events().connect([this](const SyncEvent& event) {
        // A failed cycle leaves the waiters in place for a later one. This observer is separate
        // from the one stop() drops, so they are still released after stop().
        if (event.endDate && event.succeeded) {
            firstFetchFinished();
        }
    });
    // Last, so that the handlers above are in place for the first outcome and the first event.
    m_mirror->start();
}

void SyncCoordinator::refreshAccountStatus(std::function<void()> done) {
    // Makes older checks stale. If check 4 is in its pause when check 5 starts, it finds 4 != 5 on
    // waking and ends without writing a status.
    const unsigned check = ++m_accountCheck;
    if (m_isLocalOnly) {
        // A store kept local because the user turned sync off keeps saying so.
        if (!m_syncTurnedOff) {
            setStatus(SyncStatus::unavailable(SyncUnavailability::containerUnavailable));
        }
        if (done) {
            done();
        }
        return;
    }
    accountAttempt(check, 0, std::move(done));
}

void SyncCoordinator::accountAttempt(unsigned check, int attempt, std::function<void()> done) {
    // Without a server there is nobody to ask; the status stays as it is.
    if (!m_server) {
        if (done) {
            done();
        }
        return;
    }
    m_server->accountStatus(
        [this, alive = std::weak_ptr(m_alive), check, attempt, done = std::move(done)](auto answer) mutable {
            if (!alive.expired()) {
                accountAnswered(check, attempt, std::move(answer), std::move(done));
            }
        });
}

void SyncCoordinator::accountAnswered(unsigned check, int attempt,
                                      platform::CloudServerResult<CloudRecordServer::AccountStatus> answer,
                                      std::function<void()> done) {
    auto finish = [&done] {
        if (done) {
            done();
        }
    };
    // A newer check took over: this one neither writes nor asks again.
    if (check != m_accountCheck) {
        finish();
        return;
    }
    if (const auto* status = std::get_if<CloudRecordServer::AccountStatus>(&answer)) {
        // Any status is an answer, so an earlier error is cleared, even when the account is
        // temporarily unavailable and will be asked about again.
        setAccountError(std::nullopt);
        switch (*status) {
        case CloudRecordServer::AccountStatus::available:
            // The check itself synced nothing, so the date shown is the stored one of the last
            // finished sync.
            setStatus(SyncStatus::idle(lastSyncDate()));
            finish();
            return;
        case CloudRecordServer::AccountStatus::restricted:
            setStatus(SyncStatus::unavailable(SyncUnavailability::restricted));
            finish();
            return;
        case CloudRecordServer::AccountStatus::noAccount:
            setStatus(SyncStatus::unavailable(SyncUnavailability::signedOut));
            finish();
            return;
        case CloudRecordServer::AccountStatus::temporarilyUnavailable:
            // Leaves the switch for the same retry path that an error takes.
            break;
        }
    } else {
        setAccountError(std::get<CloudServerError>(answer).message);
    }
    // `attempt` counts from 0: after attempts 0 and 1 the sums are 1 and 2 and another try
    // follows; after attempt 2 the sum is 3 and the check gives up. The status is not changed
    // between tries.
    if (attempt + 1 >= accountAttempts) {
        setStatus(SyncStatus::unavailable(SyncUnavailability::containerUnavailable));
        finish();
        return;
    }
    // Doubles with each try: 2 to the power 1 is 2 s after attempt 0, and 2 to the power 2 is 4 s
    // after attempt 1.
    const kit::TimeInterval pause = std::pow(2.0, attempt + 1);
    m_environment.scheduler.scheduleOnce(
        pause, [this, alive = std::weak_ptr(m_alive), check, attempt, done = std::move(done)]() mutable {
            if (alive.expired()) {
                return;
            }
            // Looked at again because a newer check may have begun during the pause. `done` still
            // runs, or start() would never report its end.
            if (check != m_accountCheck) {
                if (done) {
                    done();
                }
                return;
            }
            accountAttempt(check, attempt + 1, std::move(done));
        });
}

void SyncCoordinator::observeSyncEvents() {
    // Without a mirror there are no events to follow, and a second call keeps the existing
    // connection instead of handling each event twice.
    if (m_mirror && !m_eventObserver) {
        m_eventObserver =
            m_mirror->events().connect([this](const SyncEvent& event) { syncEventArrived(event); });
    }
}

void SyncCoordinator::observeAccountChanges() {
    if (m_accountObserver) {
        return;
    }
    m_accountObserver = m_accountChanges.connect([this] {
        // Each change starts a check of its own, later on the main thread.
        m_environment.scheduler.scheduleOnce(0, [this, alive = std::weak_ptr(m_alive)] {
            if (!alive.expired()) {
                refreshAccountStatus();
            }
        });
    });
}

void SyncCoordinator::noteAccountChange() {
    m_accountChanges.send();
}

void SyncCoordinator::syncEventArrived(const SyncEvent& event) {
    // Tested first, so a full quota is reported whether or not the event has an end date, and is
    // not taken for an ordinary failure that returns to idle.
    if (event.isQuotaFailure()) {
        setStatus(SyncStatus::unavailable(SyncUnavailability::quotaExceeded));
        return;
    }
    // An event without an end date is a sync still running.
    if (!event.endDate) {
        setStatus(SyncStatus::syncing());
        return;
    }
    if (event.succeeded) {
        // Stored before the status changes, so a listener that asks lastSyncDate() gets the same
        // date as the one in the status.
        setLastSyncDate(*event.endDate);
        setStatus(SyncStatus::idle(event.endDate));
        return;
    }
    // A failed sync is not a finished one: the user keeps seeing when the last one finished.
    if (m_environment.log) {
        m_environment.log->write(
            QStringLiteral("[sync] sync failed: %1")
                .arg(event.error ? event.error->message : QStringLiteral("unknown error")));
    }
    setStatus(SyncStatus::idle(lastSyncDate()));
}

void SyncCoordinator::notePushRegistration(const PushRegistration& registration) {
    // A repeated outcome of the same kind and text is not announced again.
    if (m_push == registration) {
        return;
    }
    m_push = registration;
    emit pushChanged();
}

void SyncCoordinator::stop() {
    // Ends only the following of events and account changes; the mirror itself runs on until the
    // destructor stops it.
    m_eventObserver.reset();
    m_accountObserver.reset();
}

bool SyncCoordinator::hasCloudConfiguration() const {
    return m_backend.hasCloudConfiguration();
}

QString SyncCoordinator::summary() const {
    // Nothing to reach is not a failure to reach it.
    if (m_status.unavailability() == SyncUnavailability::containerUnavailable &&
        !m_backend.hasCloudConfiguration()) {
        return QString::fromUtf8(noCloudDatabaseSummary);
    }
    return m_status.summary(m_environment.clock.now());
}

std::optional<kit::Date> SyncCoordinator::lastSyncDate() const {
    const auto stored = m_environment.defaults.value(lastSyncDateKey);
    // A missing entry and one that yields no date both come out as none.
    const kit::Date* date = stored ? stored->get<kit::Date>() : nullptr;
    return date ? std::optional(*date) : std::nullopt;
}

void SyncCoordinator::setLastSyncDate(kit::Date date) {
    m_environment.defaults.setValue(lastSyncDateKey, date);
}

void SyncCoordinator::setStatus(SyncStatus status) {
    if (m_status == status) {
        return;
    }
    // Stored before the signal, so a slot reads the new value. The setters below keep to the same
    // order and likewise stay silent when nothing changed.
    m_status = std::move(status);
    emit statusChanged();
}

void SyncCoordinator::setContainer(std::shared_ptr<ModelContainer> container) {
    // Compares the pointers, not the rows: another container on the same store would count as a
    // change.
    if (m_container == container) {
        return;
    }
    m_container = std::move(container);
    emit containerChanged();
}

void SyncCoordinator::setLocalOnly(bool localOnly) {
    if (m_isLocalOnly == localOnly) {
        return;
    }
    m_isLocalOnly = localOnly;
    emit isLocalOnlyChanged();
}

void SyncCoordinator::setContainerError(std::optional<QString> error) {
    if (m_containerError == error) {
        return;
    }
    m_containerError = std::move(error);
    emit containerErrorChanged();
}

void SyncCoordinator::setStoreError(std::optional<QString> error) {
    if (m_storeError == error) {
        return;
    }
    m_storeError = std::move(error);
    emit storeErrorChanged();
}

void SyncCoordinator::setAccountError(std::optional<QString> error) {
    if (m_accountError == error) {
        return;
    }
    m_accountError = std::move(error);
    emit accountErrorChanged();
}

} // namespace vumo::sync
