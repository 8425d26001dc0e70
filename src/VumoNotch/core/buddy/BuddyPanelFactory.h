#pragma once

#include "VumoNotch/core/buddy/BuddyPanelWindow.h"

#include <memory>

namespace vumo::app {

// Makes the real buddy windows; the window layer implements it.
class BuddyPanelFactory {
public:
    virtual ~BuddyPanelFactory() = default;
    // A new, hidden window that has drawn nothing yet.
    virtual std::unique_ptr<BuddyPanelWindow> makeBuddyWindow() = 0;
};

} // namespace vumo::app
