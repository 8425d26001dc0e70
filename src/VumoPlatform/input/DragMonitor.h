#pragma once

#include "VumoKit/support/Geometry.h"

#include <functional>

namespace vumo::platform {

// Left-button drags and left mouse-ups in other applications, seen without being taken from them.
// This application's own drags never reach it.
class DragMonitor {
public:
    virtual ~DragMonitor() = default;
    // `onDrag` runs on the main thread with the pointer in the core's screen coordinates for every
    // move of a drag, until stop(). False when the platform refuses to watch.
    virtual bool watchDrags(std::function<void(kit::Point pointer)> onDrag) = 0;
    // `onMouseUp` runs on the main thread for every left mouse-up, until stop(). False when refused.
    virtual bool watchMouseUps(std::function<void()> onMouseUp) = 0;
    // Ends both watches.
    virtual void stop() = 0;
};

} // namespace vumo::platform
