/*
 * Collects garbage first, so that the cache trim and heap release can find more to free.
 */
#include "VumoNotch/views/EngineMemory.h"

#include "VumoPlatform/runtime/ProcessHeap.h"

#include <QQmlEngine>

namespace vumo::app {

void releaseEngineMemory(QQmlEngine& engine) {
    engine.collectGarbage();
    engine.trimComponentCache();
    platform::releaseFreeHeap();
}

} // namespace vumo::app
