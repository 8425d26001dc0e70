/*
 * Keeps one notch window, the glow behind it and its keyboard focus in step. A canvas size becomes
 * a frame hung from the top of the screen, and the glow is laid around the part of that frame the
 * notch is drawn in. syncBackdrop() works from the stored frame, drawn canvas, radius, screen and
 * both switches, so a change made through a setter that only stores its value shows in the glow at
 * the next sync.
 */
#include "VumoNotch/core/surface/NotchPanel.h"

#include "VumoUI/tokens/Vumo.h"

#include <algorithm>

namespace vumo::app {

namespace {
// The outline is drawn inside the canvas, less its side margins and the margin below.
constexpr double canvasSideMargins = 12;
constexpr double canvasBottomMargin = 6;
} // namespace

NotchPanel::NotchPanel(std::unique_ptr<NotchPanelWindow> window, std::unique_ptr<NotchBackdrop> backdrop,
                       QObject* parent)
    : QObject(parent), m_window(std::move(window)), m_backdrop(std::move(backdrop)),
      m_drawnBottomRadius(ui::Vumo::Radius::notchBottomClosed) {
    // Typing needs the keyboard, which the notch otherwise leaves to the user's window.
    m_window->setTextFocusHandler(
        [this](bool hasTextFocus) { requestKeyboardFocus(hasTextFocus || m_keyboardHeldWhileOpen); });
}

NotchPanel::~NotchPanel() {
    // The handler captures this panel, so it is taken out before the members it uses are
    // destroyed.
    m_window->setTextFocusHandler({});
}

// With y upward, the top edge is maxY: a 200x60 canvas centred at 960 on a 1920x1080 screen at the
// origin gets its origin at (860, 1020).
kit::Rect NotchPanel::frameFor(kit::Size canvas, const kit::Rect& screenFrame, double notchCenterX) {
    const double width = std::min(screenFrame.width(), canvas.width);
    const double height = std::min(screenFrame.height(), canvas.height);
    return {{notchCenterX - width / 2, screenFrame.maxY() - height}, {width, height}};
}

void NotchPanel::place(kit::Size canvas, const kit::Rect& screenFrame, double notchCenterX) {
    m_drawnCanvas = canvas;
    // Each side takes the larger value, after the drawn canvas is stored: 300x60 with a drop
    // canvas of 200x150 gives a 300x150 window around a notch still drawn at 300x60.
    if (m_dropCanvas) {
        canvas = {std::max(canvas.width, m_dropCanvas->width), std::max(canvas.height, m_dropCanvas->height)};
    }
    m_currentCanvas = canvas;
    setFrame(frameFor(canvas, screenFrame, notchCenterX));
    syncBackdrop();
}

void NotchPanel::setFrame(const kit::Rect& frame) {
    m_frame = frame;
    m_window->setFrame(frame);
}

void NotchPanel::requestKeyboardFocus(bool requested) {
    if (requested == m_keyboardFocusRequested) {
        return;
    }
    m_keyboardFocusRequested = requested;
    if (requested) {
        m_window->makeKeyAndOrderFront();
    } else {
        m_window->resignKey();
    }
}

void NotchPanel::holdKeyboardWhileOpen(bool hold) {
    m_keyboardHeldWhileOpen = hold;
    // requestKeyboardFocus() drops a repeated request, so a renewed hold has to ask the window
    // directly.
    if (hold && m_keyboardFocusRequested) {
        m_window->makeKeyAndOrderFront();
        return;
    }
    requestKeyboardFocus(hold);
}

void NotchPanel::setDrawnBottomRadius(double radius) {
    if (radius == m_drawnBottomRadius) {
        return;
    }
    m_drawnBottomRadius = radius;
    syncBackdrop();
}

void NotchPanel::setBackdropEnabled(bool enabled) {
    if (enabled == m_backdropEnabled) {
        return;
    }
    m_backdropEnabled = enabled;
    if (enabled) {
        syncBackdrop();
    } else {
        m_backdrop->window().orderOut();
    }
}

void NotchPanel::setBackdropWantedByState(bool wanted) {
    if (wanted == m_backdropWantedByState) {
        return;
    }
    m_backdropWantedByState = wanted;
    NotchBackdropWindow& glow = m_backdrop->window();
    if (wanted) {
        // Made transparent before syncBackdrop() brings it forward, else it would flash at full
        // strength before the fade.
        glow.setOpacity(0);
        syncBackdrop();
        glow.animateOpacity(1, backdropFadeIn);
    } else {
        glow.orderOut();
        glow.setOpacity(1);
    }
}

void NotchPanel::syncBackdrop() {
    if (!m_backdropEnabled || !m_backdropWantedByState || !m_screen || !m_backdrop->window().canShow()) {
        m_backdrop->window().orderOut();
        return;
    }
    // A 200x60 canvas gives a 188x54 shape; one no larger than the margins still gives a side of
    // 1.
    const double width = std::max(m_drawnCanvas.width - canvasSideMargins, 1.0);
    const double height = std::max(m_drawnCanvas.height - canvasBottomMargin, 1.0);
    const kit::Rect shape{{m_frame.midX() - width / 2, m_frame.maxY() - height}, {width, height}};
    m_backdrop->follow(shape, ui::Vumo::Radius::notchTop, m_drawnBottomRadius, *m_screen);
    m_backdrop->window().orderFront();
    // Raised after the glow, so that the notch ends up above it.
    m_window->orderFront();
}

void NotchPanel::orderFront() {
    m_window->orderFront();
}

void NotchPanel::orderOut() {
    m_window->orderOut();
    m_backdrop->window().orderOut();
}

} // namespace vumo::app
