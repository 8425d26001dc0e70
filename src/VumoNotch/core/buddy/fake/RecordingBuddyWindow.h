#pragma once

#include "VumoNotch/core/buddy/BuddyPanelWindow.h"

#include <string>
#include <vector>

namespace vumo::app {

// A buddy window that keeps what it was told: its frame, the window it is stacked below, whether it
// is shown, every drawing in order and every call in order.
class RecordingBuddyWindow final : public BuddyPanelWindow {
public:
    void setFrame(const kit::Rect& f) override {
        frame = f;
        calls.push_back("setFrame");
    }
    void setLevelBelow(const NotchPanelWindow& notch) override {
        below = &notch;
        calls.push_back("setLevelBelow");
    }
    void orderFront() override {
        visible = true;
        calls.push_back("orderFront");
    }
    void orderOut() override {
        visible = false;
        calls.push_back("orderOut");
    }
    void render(const BuddyRender& r) override {
        renders.push_back(r);
        calls.push_back("render");
    }

    kit::Rect frame;
    const NotchPanelWindow* below = nullptr;
    bool visible = false;
    std::vector<BuddyRender> renders;
    std::vector<std::string> calls;
};

} // namespace vumo::app
