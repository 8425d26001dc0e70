#pragma once

#include "VumoNotch/core/buddy/BuddyPanelFactory.h"
#include "VumoNotch/core/buddy/fake/RecordingBuddyWindow.h"

#include <memory>
#include <vector>

namespace vumo::app {

// Makes recording buddy windows and keeps a pointer to each, in the order made; a pointer dies with
// its window.
class FakeBuddyFactory final : public BuddyPanelFactory {
public:
    std::unique_ptr<BuddyPanelWindow> makeBuddyWindow() override {
        auto window = std::make_unique<RecordingBuddyWindow>();
        windows.push_back(window.get());
        return window;
    }

    std::vector<RecordingBuddyWindow*> windows;
};

} // namespace vumo::app
