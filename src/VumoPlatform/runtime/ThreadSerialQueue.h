#pragma once

#include "VumoPlatform/runtime/SerialQueue.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace vumo::platform {

// A serial queue on one worker thread of its own. Destroying it runs what is still queued, then
// joins the thread. A task may destroy the queue's owner, and so the queue: the queued tasks then
// run at once on that thread, which ends when the task returns.
class ThreadSerialQueue final : public SerialQueue {
public:
    explicit ThreadSerialQueue(std::string label);
    ~ThreadSerialQueue() override;
    ThreadSerialQueue(const ThreadSerialQueue&) = delete;
    ThreadSerialQueue& operator=(const ThreadSerialQueue&) = delete;

    void async(std::function<void()> task) override;
    void sync(std::function<void()> task) override;
    const std::string& label() const { return m_label; }

private:
    // What the thread reads; it holds its own reference, since a queue destroyed by one of its tasks
    // is gone before the thread leaves that task.
    struct State {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<std::function<void()>> tasks;
        bool stopping = false;
    };
    static void run(const std::shared_ptr<State>& state, const std::string& name);

    std::string m_label;
    std::shared_ptr<State> m_state = std::make_shared<State>();
    std::thread m_thread;
};

} // namespace vumo::platform
