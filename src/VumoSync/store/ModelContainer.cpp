/*
 * Keeps the given store alive through shared ownership and lends it out by reference.
 */
#include "VumoSync/store/ModelContainer.h"

#include <cassert>
#include <utility>

namespace vumo::sync {

ModelContainer::ModelContainer(std::shared_ptr<RecordStore> store) : m_store(std::move(store)) {
    assert(m_store);
}

RecordStore& ModelContainer::store() {
    return *m_store;
}

} // namespace vumo::sync
