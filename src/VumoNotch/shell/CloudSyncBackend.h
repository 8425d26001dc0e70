#pragma once

#include "VumoSync/coordinator/SyncBackend.h"

#include <QString>

namespace vumo::platform {
class Scheduler;
class SecretStore;
} // namespace vumo::platform

namespace vumo::app {

// The record store in an SQLite file, mirrored to the user's own PostgreSQL database when an address
// is configured; the password comes from the keyring for each connection.
class CloudSyncBackend final : public sync::SyncBackend {
public:
    // `secrets` and `scheduler` must outlive every server made. `applicationName` names this
    // device's sessions on the database.
    CloudSyncBackend(QString databaseURL, QString containerID, QString applicationName,
                     platform::SecretStore& secrets, platform::Scheduler& scheduler);

    bool hasCloudConfiguration() const override;
    sync::StoreResult<std::shared_ptr<sync::RecordStore>> openStore(const QString& path) override;
    void makeServer(std::function<void(ServerResult)> done) override;

private:
    QString m_databaseURL;
    QString m_containerID;
    QString m_applicationName;
    platform::SecretStore& m_secrets;
    platform::Scheduler& m_scheduler;
};

} // namespace vumo::app
