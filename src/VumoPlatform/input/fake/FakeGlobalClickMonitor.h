/*
 * Keeps the latest click callback and runs it synchronously when the test asks; before a start or
 * after a stop, a click does nothing.
 */
#pragma once

#include "VumoPlatform/input/GlobalClickMonitor.h"

namespace vumo::platform {

// Clicks when told to.
class FakeGlobalClickMonitor final : public GlobalClickMonitor {
public:
    bool start(std::function<void()> onMouseDown) override {
        handler = std::move(onMouseDown);
        return true;
    }
    void stop() override { handler = nullptr; }

    void click() {
        if (handler) {
            handler();
        }
    }

    std::function<void()> handler;
};

} // namespace vumo::platform
