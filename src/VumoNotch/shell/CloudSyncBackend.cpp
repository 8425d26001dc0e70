/*
 * Opens the local SQLite record store and builds the PostgreSQL server that goes with it.
 * openStore returns its result directly, while makeServer reports through a callback once the
 * server's configuration has been checked. Both hand out shared pointers to the general
 * interfaces, so callers do not depend on the concrete classes.
 */
#include "VumoNotch/shell/CloudSyncBackend.h"

#include "VumoPlatform/cloud/linux/PostgresRecordServer.h"
#include "VumoSync/store/SqliteRecordStore.h"

#include <utility>

namespace vumo::app {

CloudSyncBackend::CloudSyncBackend(QString databaseURL, QString containerID, QString applicationName,
                                   platform::SecretStore& secrets, platform::Scheduler& scheduler)
    : m_databaseURL(std::move(databaseURL)), m_containerID(std::move(containerID)),
      m_applicationName(std::move(applicationName)), m_secrets(secrets), m_scheduler(scheduler) {}

bool CloudSyncBackend::hasCloudConfiguration() const {
    // An address of spaces alone counts as none; makeServer trims it the same way.
    return !m_databaseURL.trimmed().isEmpty();
}

sync::StoreResult<std::shared_ptr<sync::RecordStore>> CloudSyncBackend::openStore(const QString& path) {
    auto opened = sync::SqliteRecordStore::open(path);
    if (auto* error = std::get_if<sync::StoreError>(&opened)) {
        return *error;
    }
    auto store = std::get<std::shared_ptr<sync::SqliteRecordStore>>(opened);
    // Every read and write of the store runs on the main thread.
    store->waitBrieflyForLocks();
    return std::shared_ptr<sync::RecordStore>(std::move(store));
}

void CloudSyncBackend::makeServer(std::function<void(ServerResult)> done) {
    auto server = std::make_shared<platform::PostgresRecordServer>(
        m_databaseURL.trimmed(), m_containerID, m_applicationName, m_secrets, &m_scheduler);
    // The server answers only while it lives, so the check holds it until then.
    server->checkConfiguration(
        [server, done = std::move(done)](std::optional<platform::CloudServerError> error) {
            // On an error the receiver gets the error alone, never a server that failed its check.
            if (error) {
                done(*error);
            } else {
                // The receiver shares ownership, so the server lives on after this callback for as
                // long as that pointer is kept.
                done(std::static_pointer_cast<platform::CloudRecordServer>(server));
            }
        });
}

} // namespace vumo::app
