#pragma once

#include "VumoNotch/core/surface/NotchBackdropWindow.h"
#include "VumoNotch/core/surface/NotchPanelWindow.h"

#include <memory>

namespace vumo::app {

class NotchViewModel;

// Makes the real windows of a screen's notch; the window layer implements it.
class NotchPanelFactory {
public:
    virtual ~NotchPanelFactory() = default;
    // A new, not yet shown window whose views are bound to `model`, which outlives it.
    virtual std::unique_ptr<NotchPanelWindow> makePanelWindow(NotchViewModel& model) = 0;
    // A new, hidden glow window.
    virtual std::unique_ptr<NotchBackdropWindow> makeBackdropWindow() = 0;
};

} // namespace vumo::app
