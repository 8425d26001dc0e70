#pragma once

#include <functional>

namespace vumo::platform {

// Left and right mouse-downs anywhere outside this application's windows, seen without being taken
// from the window they go to.
class GlobalClickMonitor {
public:
    virtual ~GlobalClickMonitor() = default;
    // `onMouseDown` runs on the main thread for every such click until stop(). False when the
    // platform refuses to watch; a second start() replaces the first.
    virtual bool start(std::function<void()> onMouseDown) = 0;
    virtual void stop() = 0;
};

} // namespace vumo::platform
