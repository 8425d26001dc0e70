#pragma once

#include "VumoNotch/core/buddy/MenuBarVisibility.h"

namespace vumo::app {

// A screen's top bar counts as showing unless the active window is full-screen on that screen.
// Many desktops have no top bar at all, and their work area leaves full-screen windows out, so the
// active window's own state is what tells.
class X11MenuBarVisibility final : public MenuBarVisibility {
public:
    bool menuBarShows(const kit::Rect& screenFrame) const override;
};

} // namespace vumo::app
