#pragma once

#include "VumoSync/store/RecordStore.h"

#include <memory>

namespace vumo::sync {

// The store a process opened. Contexts are made on it.
class ModelContainer {
public:
    // Posted on the process's notification centre after changes from elsewhere reached the store.
    static constexpr const char* remoteChangeNotification = "VumoStoreRemoteChange";

    explicit ModelContainer(std::shared_ptr<RecordStore> store);

    RecordStore& store();

private:
    std::shared_ptr<RecordStore> m_store;
};

} // namespace vumo::sync
