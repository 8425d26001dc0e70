#pragma once

#include "VumoKit/support/Date.h"
#include "VumoKit/support/Geometry.h"

#include <QImage>

namespace vumo::app {

// The click-through window that shows a notch's glow, one below its notch window. The window layer
// implements it; NotchBackdrop decides where it goes and what it shows.
class NotchBackdropWindow {
public:
    virtual ~NotchBackdropWindow() = default;

    // In the core's screen coordinates (origin at the bottom left of the main screen, y upward);
    // applied without an immediate redraw.
    virtual void setFrame(const kit::Rect& frame) = 0;
    // Stretched over the window; `scale` is pixels per point. A null picture clears the glow.
    virtual void setPicture(const QImage& picture, double scale) = 0;
    virtual void setOpacity(double opacity) = 0;
    virtual void animateOpacity(double to, kit::TimeInterval duration) = 0;
    // Whether the desktop can show a glow at all (its soft edge needs a compositing manager); while it
    // cannot, no glow is drawn, and none is kept.
    virtual bool canShow() const = 0;
    // Shown just below its notch window.
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
};

} // namespace vumo::app
