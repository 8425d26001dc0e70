#pragma once

#include "VumoPlatform/runtime/SerialQueue.h"

#include <QObject>

#include <deque>

namespace vumo::platform {

// A serial queue that runs its tasks on the main thread's event loop, in order and never inside the
// call that queued them: for work whose objects must live on the main thread but that callers see as
// a queue. Main thread only; tasks still queued when it is destroyed run then.
class MainLoopSerialQueue final : public SerialQueue {
public:
    MainLoopSerialQueue() = default;
    ~MainLoopSerialQueue() override;
    MainLoopSerialQueue(const MainLoopSerialQueue&) = delete;
    MainLoopSerialQueue& operator=(const MainLoopSerialQueue&) = delete;

    void async(std::function<void()> task) override;
    // Runs what is queued first, then `task`.
    void sync(std::function<void()> task) override;

private:
    void runPending();

    QObject m_context;
    std::deque<std::function<void()>> m_tasks;
};

} // namespace vumo::platform
