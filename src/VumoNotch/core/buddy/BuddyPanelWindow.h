#pragma once

#include "VumoKit/support/Geometry.h"
#include "VumoNotch/core/buddy/BuddyRender.h"

namespace vumo::app {

class NotchPanelWindow;

// The real window of one screen's buddy: borderless, never focused, clicks pass through it. The
// window layer implements it; BuddyPanels decides its frame, what it draws and when it shows.
class BuddyPanelWindow {
public:
    virtual ~BuddyPanelWindow() = default;

    // In the core's screen coordinates (origin at the bottom left of the main screen, y upward);
    // applied without an immediate redraw.
    virtual void setFrame(const kit::Rect& frame) = 0;
    // From the next orderFront() on, stacked just below `notch`, which outlives this window.
    virtual void setLevelBelow(const NotchPanelWindow& notch) = 0;
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
    // Draws `render` centred in the window: 132 × 132 points, or 236 × 208 while a sign is held.
    virtual void render(const BuddyRender& render) = 0;
};

} // namespace vumo::app
