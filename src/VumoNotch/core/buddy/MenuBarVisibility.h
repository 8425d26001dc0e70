#pragma once

#include "VumoKit/support/Geometry.h"

namespace vumo::app {

// Whether a screen shows its top bar, or something full-screen covers it. Read afresh on every call.
class MenuBarVisibility {
public:
    virtual ~MenuBarVisibility() = default;
    // `screenFrame` in the core's screen coordinates; a frame that matches no screen shows its bar.
    virtual bool menuBarShows(const kit::Rect& screenFrame) const = 0;
};

} // namespace vumo::app
