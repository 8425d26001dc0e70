#include "VumoNotch/window/MemoryReleaseTimers.h"

#include "VumoPlatform/runtime/ProcessHeap.h"

namespace vumo::app {

MemoryReleaseTimers::MemoryReleaseTimers(QObject* parent) : QObject(parent) {
    for (QTimer* timer : {&m_whole, &m_freeHeap}) {
        timer->setInterval(2000);
        timer->setSingleShot(true);
    }
    connect(&m_whole, &QTimer::timeout, this, [this] {
        // The whole release hands the heap back too.
        m_freeHeap.stop();
        emit releaseDue();
    });
    connect(&m_freeHeap, &QTimer::timeout, this, [this] {
        platform::releaseFreeHeap();
        emit freeHeapReleased();
    });
}

void MemoryReleaseTimers::viewChanged(bool drawer) {
    if (drawer) {
        m_whole.stop();
        m_freeHeap.stop();
        return;
    }
    // Each change starts the wait for the whole afresh; the heap's goes on from the first change.
    m_whole.start();
    if (!m_freeHeap.isActive()) {
        m_freeHeap.start();
    }
}

} // namespace vumo::app
