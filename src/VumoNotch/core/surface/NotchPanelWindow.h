#pragma once

#include "VumoKit/support/Geometry.h"
#include "VumoNotch/core/surface/NotchDragHandlers.h"
#include "VumoNotch/core/surface/NotchMenu.h"

#include <functional>

class QWindow;

namespace vumo::app {

// The real window of one screen's notch: borderless, above other windows, on every workspace, out of
// the taskbar. The window layer implements it and shows the notch's views in it; NotchPanel and the
// view model decide its frame, stacking and keyboard focus.
class NotchPanelWindow {
public:
    virtual ~NotchPanelWindow() = default;

    // In the core's screen coordinates (origin at the bottom left of the main screen, y upward); the
    // window converts once. Applied without an immediate redraw.
    virtual void setFrame(const kit::Rect& frame) = 0;
    // The part of the window that takes the pointer, in the window's own coordinates (origin at its
    // top-left corner, y downward). Elsewhere clicks fall through to the window below.
    virtual void setInteractiveRect(const kit::Rect& rect) = 0;
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
    // The window may take keyboard focus from this call until resignKey(), which hands the focus
    // back to the window that had it.
    virtual void makeKeyAndOrderFront() = 0;
    virtual void resignKey() = 0;
    // A text field of the notch's views holds the keyboard.
    virtual bool hasTextFocus() const = 0;
    // The text field that holds the keyboard lets it go.
    virtual void clearTextFocus() = 0;
    // Told whether a text field holds the keyboard each time that changes, one turn of the event
    // loop later, so focus passing from one field straight to another is no change.
    virtual void setTextFocusHandler(std::function<void(bool hasTextFocus)> handler) = 0;
    // The Qt window that receives this notch's key events.
    virtual const QWindow* qtWindow() const = 0;
    // Asked for a fresh menu on every right mouse-down on the notch; the menu pops up at the pointer.
    virtual void setContextMenuProvider(NotchMenuProvider provider) = 0;

    // The window as the destination of file drags.
    // Resting: above every other window. Drag: low enough that a drag source's windows can reach it.
    enum class Level { resting, drag };
    // Where the window reports the steps of a file drag over it.
    virtual void setDragHandlers(NotchDragHandlers handlers) = 0;
    // A file drag may be on its way: the window takes drags anywhere in the drop rectangle too.
    // Disarming also forgets a drag that was in.
    virtual void setArmed(bool armed) = 0;
    // The drag under way started from this notch's own Tray, so no drag is taken back.
    virtual void setSourcingDrag(bool sourcing) = 0;
    // The extra area that takes drags while armed or while a drag is in, in the window's own
    // coordinates.
    virtual void setDropRect(const kit::Rect& rect) = 0;
    virtual void setLevel(Level level) = 0;
    // Whether a click at this point of the screen reaches this window; elsewhere, inside its frame
    // too, it goes to the window below.
    virtual bool takesPointerAt(const kit::Point& point) const = 0;
};

} // namespace vumo::app
