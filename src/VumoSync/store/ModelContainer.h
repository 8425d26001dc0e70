#pragma once

#include "VumoKit/support/Signal.h"
#include "VumoSync/store/RecordStore.h"

#include <memory>

namespace vumo::sync {

// The store a process opened. Contexts are made on it.
class ModelContainer {
public:
    explicit ModelContainer(std::shared_ptr<RecordStore> store);

    RecordStore& store();
    // Sent after a context's save wrote changes the change log records (the mirror's own are not).
    kit::Signal<>& localSaves() { return m_localSaves; }
    // Sent after changes from elsewhere reached the store, within the work of whoever wrote them.
    kit::Signal<>& remoteChanges() { return m_remoteChanges; }

private:
    std::shared_ptr<RecordStore> m_store;
    kit::Signal<> m_localSaves;
    kit::Signal<> m_remoteChanges;
};

} // namespace vumo::sync
