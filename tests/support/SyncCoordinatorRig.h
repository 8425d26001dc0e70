#pragma once

#include "VumoKit/fake/ManualClock.h"
#include "VumoKit/settings/fake/InMemoryPreferencesDomain.h"
#include "VumoKit/support/NotificationCenter.h"
#include "VumoPlatform/cloud/fake/MemoryRecordServer.h"
#include "VumoPlatform/runtime/fake/ManualScheduler.h"
#include "VumoSync/coordinator/SyncBackend.h"
#include "VumoSync/coordinator/SyncCoordinator.h"
#include "VumoSync/store/SqliteRecordStore.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

namespace vumo::test {

// A sync coordinator over a record store in a temporary folder and an in-memory cloud database:
// configured or not, the cloud database's configuration or the store itself failing when asked.
// Time and timers are manual.
class SyncCoordinatorRig {
public:
    class Backend final : public sync::SyncBackend {
    public:
        bool configured = true;
        // The cloud database's configuration cannot be used: the store opens on this device only.
        std::optional<platform::CloudServerError> serverError;
        // The store is refused with `storeError`.
        bool refuseStore = false;
        QString storeError = QStringLiteral("disk I/O error");
        std::shared_ptr<platform::MemoryRecordServer::Cloud> cloud =
            std::make_shared<platform::MemoryRecordServer::Cloud>();
        std::shared_ptr<platform::MemoryRecordServer> server =
            std::make_shared<platform::MemoryRecordServer>(cloud);

        bool hasCloudConfiguration() const override { return configured; }
        sync::StoreResult<std::shared_ptr<sync::RecordStore>> openStore(const QString& path) override {
            if (refuseStore) {
                return sync::StoreError{storeError};
            }
            auto opened = sync::SqliteRecordStore::open(path);
            if (auto* error = std::get_if<sync::StoreError>(&opened)) {
                return *error;
            }
            return std::shared_ptr<sync::RecordStore>(
                std::get<std::shared_ptr<sync::SqliteRecordStore>>(opened));
        }
        void makeServer(std::function<void(ServerResult)> done) override {
            if (serverError) {
                done(*serverError);
            } else {
                done(std::static_pointer_cast<platform::CloudRecordServer>(server));
            }
        }
    };

    // Starts the coordinator and runs its timers and the answers posted to the main thread until the
    // start is over.
    void start(bool syncEnabled) {
        bool done = false;
        coordinator.start(syncEnabled, [&done] { done = true; });
        for (int second = 0; second < 30 && !done; ++second) {
            settle(1);
        }
    }
    // Delivers what the server posted and runs the timers due within `seconds`.
    void settle(int seconds = 10) {
        for (int second = 0; second < seconds; ++second) {
            QCoreApplication::processEvents();
            scheduler.advance(1);
        }
        QCoreApplication::processEvents();
    }

    QTemporaryDir folder;
    kit::ManualClock clock;
    platform::ManualScheduler scheduler{clock};
    kit::InMemoryPreferencesDomain defaults;
    kit::NotificationCenter notifications;
    Backend backend;
    sync::SyncCoordinator coordinator{QStringLiteral("iCloud.app.tolvane.notch"),
                                      backend,
                                      {defaults, scheduler, clock, nullptr, folder.path()}};
};

} // namespace vumo::test
