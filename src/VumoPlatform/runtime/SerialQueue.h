#pragma once

#include <functional>

namespace vumo::platform {

// Runs tasks one at a time, in the order they were given. Services that block or listen on the
// platform do that on their own queue so the main thread never waits for them.
class SerialQueue {
public:
    virtual ~SerialQueue() = default;
    virtual void async(std::function<void()> task) = 0;
    // Runs the task on the queue and returns when it has finished; called from the queue's own
    // thread it runs the task at once.
    virtual void sync(std::function<void()> task) = 0;
};

} // namespace vumo::platform
