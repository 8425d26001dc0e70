#include "VumoPlatform/runtime/ThreadSerialQueue.h"

#include <future>
#include <pthread.h>

namespace vumo::platform {

ThreadSerialQueue::ThreadSerialQueue(std::string label) : m_label(std::move(label)) {
    // Thread names are limited to 15 characters; keep the distinctive tail of "app.tolvane.notch.audio".
    std::string name = m_label.size() > 15 ? m_label.substr(m_label.size() - 15) : m_label;
    m_thread = std::thread([state = m_state, name = std::move(name)] { run(state, name); });
}

ThreadSerialQueue::~ThreadSerialQueue() {
    if (std::this_thread::get_id() != m_thread.get_id()) {
        {
            std::lock_guard lock(m_state->mutex);
            m_state->stopping = true;
        }
        m_state->wake.notify_one();
        m_thread.join();
        return;
    }
    // A thread cannot join itself: what is queued runs here, as the join would have waited for, and
    // the thread ends on its own once the task that destroyed the queue returns.
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard lock(m_state->mutex);
            if (m_state->tasks.empty()) {
                m_state->stopping = true;
                break;
            }
            task = std::move(m_state->tasks.front());
            m_state->tasks.pop_front();
        }
        task();
    }
    m_thread.detach();
}

void ThreadSerialQueue::async(std::function<void()> task) {
    {
        std::lock_guard lock(m_state->mutex);
        m_state->tasks.push_back(std::move(task));
    }
    m_state->wake.notify_one();
}

void ThreadSerialQueue::sync(std::function<void()> task) {
    if (std::this_thread::get_id() == m_thread.get_id()) {
        task();
        return;
    }
    std::promise<void> done;
    auto finished = done.get_future();
    async([&] {
        task();
        done.set_value();
    });
    finished.wait();
}

void ThreadSerialQueue::run(const std::shared_ptr<State>& state, const std::string& name) {
    pthread_setname_np(pthread_self(), name.c_str());
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(state->mutex);
            state->wake.wait(lock, [&] { return state->stopping || !state->tasks.empty(); });
            if (state->tasks.empty()) {
                return;
            }
            task = std::move(state->tasks.front());
            state->tasks.pop_front();
        }
        task();
    }
}

} // namespace vumo::platform
