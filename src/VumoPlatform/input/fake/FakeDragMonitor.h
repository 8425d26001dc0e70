/*
 * Stands in for the drag monitor in tests: it keeps the callbacks it is given, and the test fires
 * them by hand, synchronously on the calling thread. Firing without a watch does nothing.
 */
#pragma once

#include "VumoPlatform/input/DragMonitor.h"

namespace vumo::platform {

// Drags and mouse-ups when told to; either watch can be refused.
class FakeDragMonitor final : public DragMonitor {
public:
    bool watchDrags(std::function<void(kit::Point)> onDrag) override {
        if (refuseDrags) {
            return false;
        }
        dragHandler = std::move(onDrag);
        return true;
    }
    bool watchMouseUps(std::function<void()> onMouseUp) override {
        if (refuseMouseUps) {
            return false;
        }
        mouseUpHandler = std::move(onMouseUp);
        return true;
    }
    // Counted on each call, even when no watch was running.
    void stop() override {
        dragHandler = nullptr;
        mouseUpHandler = nullptr;
        ++stops;
    }

    void drag(kit::Point pointer) {
        if (dragHandler) {
            dragHandler(pointer);
        }
    }
    void mouseUp() {
        if (mouseUpHandler) {
            mouseUpHandler();
        }
    }

    // Read only when a watch is requested: setting it later leaves an accepted callback in place,
    // and a refused request does not replace an earlier one.
    bool refuseDrags = false;
    bool refuseMouseUps = false;
    int stops = 0;
    std::function<void(kit::Point)> dragHandler;
    std::function<void()> mouseUpHandler;
};

} // namespace vumo::platform
