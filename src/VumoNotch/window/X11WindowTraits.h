#pragma once

#include <QRect>
#include <QRegion>

#include <cstdint>
#include <functional>
#include <optional>

class QObject;
class QWindow;

namespace vumo::app {

// The X11 side of the notch's windows, on the display Qt runs on. Every call does nothing when Qt
// does not run on X11.
class X11WindowTraits {
public:
    // Maps the window on the server again, behind Qt's back: for a shown window that another client
    // unmapped.
    static void map(QWindow& window);

    // Asks the window manager for the dark variant of its decoration (GTK-themed window managers
    // read _GTK_THEME_VARIANT). Call before the window is first shown.
    static void preferDarkDecoration(QWindow& window);

    // Whether a compositing manager owns the screen's _NET_WM_CM_S selection, so that transparent
    // pixels show what lies below. Followed from the first call on, so asking costs no round trip.
    static bool compositingManagerRunning();
    // Calls `changed` whenever a compositing manager starts or stops, for as long as `context` lives.
    static void onCompositingChanged(QObject* context, std::function<void()> changed);

    // The region, in the window's logical coordinates, that takes the pointer; elsewhere clicks go
    // to the window below.
    static void setInputShape(QWindow& window, const QRegion& region);
    // The region the window covers on screen; none restores the whole window.
    static void setBoundingShape(QWindow& window, const std::optional<QRegion>& region);

    // The X window that holds the keyboard focus; none when there is no display.
    static std::optional<std::uint32_t> keyboardFocus();
    // Gives the keyboard focus to an X window; one that is gone or unmapped leaves it with the
    // window under the pointer instead.
    static void giveKeyboardFocus(std::uint32_t window);
    // Gives the keyboard focus to one of our windows that bypasses the window manager, as of `time`,
    // the server time of the user's act that asked for it (0: now). The server refuses a request older
    // than the latest change of focus, so a later click elsewhere keeps the keyboard there.
    static void takeKeyboardFocus(QWindow& window, std::uint32_t time);

    // Raises `window` over the others, and a help tip that shows over it; under a window manager,
    // through it.
    static void raiseBelowHelpTip(QWindow& window);
    // Just below `sibling` in the stacking order, both shown; under a window manager, through it,
    // which raises the two to the top of their layer.
    static void stackBelow(QWindow& window, const QWindow& sibling);
    // The active window's frame on the root window, in pixels, while it is full-screen; none when
    // no window is active or the active one is not full-screen.
    static std::optional<QRect> activeFullScreenFrame();
};

} // namespace vumo::app
