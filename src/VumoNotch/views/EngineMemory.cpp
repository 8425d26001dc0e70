#include "VumoNotch/views/EngineMemory.h"

#include <QQmlEngine>

#include <malloc.h>

namespace vumo::app {

void releaseEngineMemory(QQmlEngine& engine) {
    engine.collectGarbage();
    engine.trimComponentCache();
    releaseFreeHeap();
}

void releaseFreeHeap() {
    malloc_trim(0);
}

} // namespace vumo::app
