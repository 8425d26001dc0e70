#pragma once

#include "VumoPlatform/runtime/SerialQueue.h"

#include <cstddef>
#include <deque>

namespace vumo::platform {

// A serial queue that runs what it holds only when told, on the calling thread.
class ManualSerialQueue final : public SerialQueue {
public:
    void async(std::function<void()> task) override { m_tasks.push_back(std::move(task)); }
    // Runs the queued tasks first, so order is kept, then this one.
    void sync(std::function<void()> task) override {
        runPending();
        task();
    }
    // Runs every task, including those queued while running; returns how many ran.
    std::size_t runPending() {
        std::size_t count = 0;
        while (!m_tasks.empty()) {
            auto task = std::move(m_tasks.front());
            m_tasks.pop_front();
            task();
            ++count;
        }
        return count;
    }
    std::size_t pendingCount() const { return m_tasks.size(); }

private:
    std::deque<std::function<void()>> m_tasks;
};

} // namespace vumo::platform
