#pragma once

#include "VumoPlatform/cloud/CloudRecordServer.h"
#include "VumoSync/store/RecordStore.h"

#include <QString>

#include <functional>
#include <memory>

namespace vumo::sync {

// What the sync coordinator opens: the record store file and, when the user configured one, the
// cloud database it mirrors to.
class SyncBackend {
public:
    using ServerResult = platform::CloudServerResult<std::shared_ptr<platform::CloudRecordServer>>;

    virtual ~SyncBackend() = default;

    // Whether a cloud database is configured at all.
    virtual bool hasCloudConfiguration() const = 0;
    virtual StoreResult<std::shared_ptr<RecordStore>> openStore(const QString& path) = 0;
    // The configured server, not yet started, once its configuration is known to be usable (the
    // server itself need not be reachable); or why the configuration cannot be used. Answers later,
    // on the main thread.
    virtual void makeServer(std::function<void(ServerResult)> done) = 0;
};

} // namespace vumo::sync
