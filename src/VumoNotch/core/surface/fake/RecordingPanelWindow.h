#pragma once

#include "VumoNotch/core/surface/NotchPanelWindow.h"

#include <string>
#include <vector>

namespace vumo::app {

// A notch window that keeps what it was told: the last frame and interactive rectangle, whether it
// is shown and may take the keyboard, and every call in order.
class RecordingPanelWindow final : public NotchPanelWindow {
public:
    void setFrame(const kit::Rect& f) override {
        frame = f;
        calls.push_back("setFrame");
    }
    void setInteractiveRect(const kit::Rect& rect) override { interactiveRect = rect; }
    void orderFront() override {
        visible = true;
        calls.push_back("orderFront");
    }
    void orderOut() override {
        visible = false;
        calls.push_back("orderOut");
    }
    void makeKeyAndOrderFront() override {
        key = true;
        visible = true;
        calls.push_back("makeKeyAndOrderFront");
    }
    void resignKey() override {
        key = false;
        calls.push_back("resignKey");
    }

    kit::Rect frame;
    kit::Rect interactiveRect;
    bool visible = false;
    bool key = false;
    std::vector<std::string> calls;
};

} // namespace vumo::app
