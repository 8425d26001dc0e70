#pragma once

#include "VumoKit/settings/PreferencesDomain.h"
#include "VumoKit/support/ClockSource.h"
#include "VumoKit/support/Signal.h"
#include "VumoPlatform/cloud/CloudRecordServer.h"
#include "VumoPlatform/runtime/Scheduler.h"
#include "VumoSync/coordinator/SyncStatus.h"
#include "VumoSync/store/ModelContainer.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vumo::platform {
class DiagnosticsLog;
}

namespace vumo::sync {

class CloudMirror;
class SyncBackend;

// Whether this device hears other devices' pushes.
struct PushRegistration {
    enum class State { failed, pending, registered };

    State state = State::pending;
    QString failure; // why, when failed

    static PushRegistration failed(QString why) { return {State::failed, std::move(why)}; }
    static PushRegistration registered() { return {State::registered, {}}; }
    // "pending", "registered" or failed("…").
    QString description() const;

    friend bool operator==(const PushRegistration&, const PushRegistration&) = default;
};

// Owns the record store and everything the application knows about cloud sync: opens the store
// mirrored to the user's cloud database or on this device only, moves an older store into place,
// follows the cloud account and the mirror's sync activity. Reads and writes no records itself. Every
// property notifies only on a real change. Main thread only.
class SyncCoordinator final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString summary READ summary NOTIFY statusChanged)
    Q_PROPERTY(bool isLocalOnly READ isLocalOnly NOTIFY isLocalOnlyChanged)
    Q_PROPERTY(QString containerError READ containerErrorText NOTIFY containerErrorChanged)
    // Empty while the store is open or not yet tried.
    Q_PROPERTY(QString storeError READ storeErrorText NOTIFY storeErrorChanged)
    Q_PROPERTY(QString accountError READ accountErrorText NOTIFY accountErrorChanged)
    Q_PROPERTY(QString push READ pushDescription NOTIFY pushChanged)

public:
    static constexpr const char* missingConfigurationMessage = "No cloud database is configured";
    // The summary while no cloud database address was given.
    static constexpr const char* noCloudDatabaseSummary = "No cloud database is set up";
    static constexpr const char* lastSyncDateKey = "lastSyncDate";

    struct Environment {
        kit::PreferencesDomain& defaults;
        platform::Scheduler& scheduler;
        const kit::ClockSource& clock;
        platform::DiagnosticsLog* log = nullptr;
        // Where the store's folder goes and older stores are looked for; the user's data folder
        // ($XDG_DATA_HOME) when empty.
        QString dataFolder;
    };

    // Opens nothing. The backend and everything in the environment must outlive the coordinator.
    SyncCoordinator(QString containerID, SyncBackend& backend, Environment environment,
                    QObject* parent = nullptr);
    ~SyncCoordinator() override;

    // <data folder>/Vumo/Vumo.store, making its folder; $XDG_DATA_HOME when no folder is given.
    static QString storeURL(const QString& dataFolder = {});
    // Moves an older "default.store" from `dataFolder` (with its companions and asset folder) to
    // `target`, unless `target` exists. Nothing moves when the store file itself cannot, or when it
    // is not one of our stores.
    static void migrateLegacyStoreIfNeeded(const QString& dataFolder, const QString& target);

    // Opens the store (mirrored when `syncEnabled` and a cloud database is configured), checks the
    // account and starts following it; `done` runs when that is over. `storeOpened` runs as soon as
    // the store's file is open (container() holds it) or was refused (storeError() says why), before
    // the cloud database is asked anything: the store is local, so nobody waits for the cloud to use
    // it. Once per coordinator.
    void start(bool syncEnabled, std::function<void()> done = {}, std::function<void()> storeOpened = {});
    // Runs `done` once this run's first fetch from the cloud database has been applied to the store,
    // at once when there is nothing to fetch (no store, or a store on this device only). A fetch that
    // never succeeds (offline for the whole run) never runs it.
    void afterFirstFetch(std::function<void()> done);
    // Checks the account again; `done` runs when this check is over. Only the newest check writes.
    void refreshAccountStatus(std::function<void()> done = {});
    void notePushRegistration(const PushRegistration& registration);
    // The cloud account may have changed (the cloud database setting changed).
    void noteAccountChange();
    // Stops observing sync events and account changes.
    void stop();

    const SyncStatus& status() const { return m_status; }
    QString summary() const;
    std::shared_ptr<ModelContainer> container() const { return m_container; }
    bool isLocalOnly() const { return m_isLocalOnly; }
    const std::optional<QString>& containerError() const { return m_containerError; }
    // Why the store file was refused (damaged, someone else's, of a newer version, unreadable), set
    // before start() completes. While it is set there is no container: nothing typed can be kept,
    // and the file is left exactly as it was.
    const std::optional<QString>& storeError() const { return m_storeError; }
    const PushRegistration& push() const { return m_push; }
    const std::optional<QString>& accountError() const { return m_accountError; }
    const QString& containerID() const { return m_containerID; }
    // Whether a cloud database address was given at launch.
    bool hasCloudConfiguration() const;
    // The mirror of a store opened with the cloud database, else none.
    CloudMirror* mirror() const { return m_mirror.get(); }

    // The newest successful sync's end, as stored.
    std::optional<kit::Date> lastSyncDate() const;

signals:
    void statusChanged();
    void containerChanged();
    void isLocalOnlyChanged();
    void containerErrorChanged();
    void storeErrorChanged();
    void pushChanged();
    void accountErrorChanged();

private:
    void makeContainer(bool cloud, std::function<void()> done);
    void openLocal(std::shared_ptr<RecordStore> store, std::function<void()> done);
    void startMirror(std::shared_ptr<platform::CloudRecordServer> server);
    void storeOpenAttempted();
    void firstFetchFinished();
    void accountAttempt(unsigned check, int attempt, std::function<void()> done);
    void accountAnswered(unsigned check, int attempt,
                         platform::CloudServerResult<platform::CloudRecordServer::AccountStatus> answer,
                         std::function<void()> done);
    void observeSyncEvents();
    void observeAccountChanges();
    void syncEventArrived(const struct SyncEvent& event);
    void setLastSyncDate(kit::Date date);

    void setStatus(SyncStatus status);
    void setContainer(std::shared_ptr<ModelContainer> container);
    void setLocalOnly(bool localOnly);
    void setContainerError(std::optional<QString> error);
    void setStoreError(std::optional<QString> error);
    void setAccountError(std::optional<QString> error);
    QString containerErrorText() const { return m_containerError.value_or(QString()); }
    QString storeErrorText() const { return m_storeError.value_or(QString()); }
    QString accountErrorText() const { return m_accountError.value_or(QString()); }
    QString pushDescription() const { return m_push.description(); }

    QString m_containerID;
    SyncBackend& m_backend;
    Environment m_environment;

    SyncStatus m_status = SyncStatus::idle();
    std::shared_ptr<ModelContainer> m_container;
    bool m_isLocalOnly = false;
    std::optional<QString> m_containerError;
    std::optional<QString> m_storeError;
    PushRegistration m_push;
    std::optional<QString> m_accountError;
    kit::Subscription m_eventObserver;
    kit::Subscription m_accountObserver;

    bool m_started = false;
    // Local-only because the user turned sync off; a later check keeps saying so.
    bool m_syncTurnedOff = false;
    std::shared_ptr<platform::CloudRecordServer> m_server;
    std::unique_ptr<CloudMirror> m_mirror;
    kit::Signal<> m_accountChanges;
    kit::Subscription m_mirrorConnection;
    std::function<void()> m_storeOpened;
    bool m_firstFetchOver = false;
    std::vector<std::function<void()>> m_firstFetchWaiters;
    kit::Subscription m_firstFetchObserver;
    // Which account check is the newest; older ones stop.
    unsigned m_accountCheck = 0;
    std::shared_ptr<const int> m_alive = std::make_shared<const int>(0);
};

} // namespace vumo::sync
