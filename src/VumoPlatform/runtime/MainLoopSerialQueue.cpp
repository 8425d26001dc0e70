#include "VumoPlatform/runtime/MainLoopSerialQueue.h"

#include <QMetaObject>

namespace vumo::platform {

MainLoopSerialQueue::~MainLoopSerialQueue() {
    runPending();
}

void MainLoopSerialQueue::async(std::function<void()> task) {
    m_tasks.push_back(std::move(task));
    // One posted run per task keeps the loop turning between tasks; a run finding nothing left does
    // nothing. The context goes with the queue, so no run comes after it.
    QMetaObject::invokeMethod(
        &m_context,
        [this] {
            if (!m_tasks.empty()) {
                auto task = std::move(m_tasks.front());
                m_tasks.pop_front();
                task();
            }
        },
        Qt::QueuedConnection);
}

void MainLoopSerialQueue::sync(std::function<void()> task) {
    runPending();
    task();
}

void MainLoopSerialQueue::runPending() {
    while (!m_tasks.empty()) {
        auto task = std::move(m_tasks.front());
        m_tasks.pop_front();
        task();
    }
}

} // namespace vumo::platform
