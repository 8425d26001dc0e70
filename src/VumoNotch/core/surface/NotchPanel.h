#pragma once

#include "VumoKit/support/Geometry.h"
#include "VumoNotch/core/backdrop/NotchBackdrop.h"
#include "VumoNotch/core/surface/NotchPanelWindow.h"

#include <QObject>

#include <memory>
#include <optional>

namespace vumo::app {

// One screen's notch window as the models drive it: the canvas its frame is sized for, the canvas
// the notch is drawn at (ahead of the frame while a shrink is pending), the drawn bottom radius, its
// keyboard focus and its glow. The real window and glow window come from the window layer.
class NotchPanel final : public QObject {
    Q_OBJECT
public:
    static constexpr kit::Size startCanvas{200, 60};
    static constexpr double backdropFadeIn = 0.22; // seconds

    NotchPanel(std::unique_ptr<NotchPanelWindow> window, std::unique_ptr<NotchBackdrop> backdrop,
               QObject* parent = nullptr);
    ~NotchPanel() override;

    // Centred on the notch's centre line and hanging from the top of the screen, at most as large as
    // the screen.
    static kit::Rect frameFor(kit::Size canvas, const kit::Rect& screenFrame, double notchCenterX);

    // Sizes the window for `canvas` (both canvases), then re-places the glow. While a drop canvas is
    // set, the window stays at least that large and only the drawn canvas follows.
    void place(kit::Size canvas, const kit::Rect& screenFrame, double notchCenterX);
    // The canvas an armed file drag needs, whatever state the notch goes through meanwhile; none
    // once disarmed.
    void setDropCanvas(std::optional<kit::Size> canvas) { m_dropCanvas = canvas; }
    void setFrame(const kit::Rect& frame);
    kit::Rect frame() const { return m_frame; }

    kit::Size currentCanvas() const { return m_currentCanvas; }
    void setCurrentCanvas(kit::Size canvas) { m_currentCanvas = canvas; }
    kit::Size drawnCanvas() const { return m_drawnCanvas; }
    void setDrawnCanvas(kit::Size canvas) { m_drawnCanvas = canvas; }

    bool keyboardFocusRequested() const { return m_keyboardFocusRequested; }
    // Takes or gives up keyboard focus when the request changes. The panel also asks for it
    // itself while a text field of its views holds the keyboard, and gives it up when none does.
    void requestKeyboardFocus(bool requested);
    // A drawer the user clicked open holds the keyboard until it closes, so that what they type, Ctrl+V
    // among it, reaches the drawer and not the window they worked in before; letting go gives the
    // keyboard back. Each hold asks for the keyboard again: a click in the open drawer takes it back
    // from whichever window the user went to meanwhile.
    void holdKeyboardWhileOpen(bool hold);

    double drawnBottomRadius() const { return m_drawnBottomRadius; }
    // Re-places the glow when the radius changes.
    void setDrawnBottomRadius(double radius);

    bool backdropEnabled() const { return m_backdropEnabled; }
    // The user's glow setting: switching it off hides the glow at once, switching it on places it.
    void setBackdropEnabled(bool enabled);
    bool backdropWantedByState() const { return m_backdropWantedByState; }
    // Turning on fades the glow in; turning off hides it at once.
    void setBackdropWantedByState(bool wanted);

    // The screen the panel stands on, for its glow; without one the glow stays hidden.
    void setScreen(const std::optional<BackdropScreen>& screen) { m_screen = screen; }

    // Places the glow around the drawn notch while both switches are on, else hides it.
    void syncBackdrop();

    void orderFront();
    void orderOut();

    NotchPanelWindow& window() { return *m_window; }
    NotchBackdrop& backdrop() { return *m_backdrop; }

private:
    std::unique_ptr<NotchPanelWindow> m_window;
    std::unique_ptr<NotchBackdrop> m_backdrop;
    kit::Rect m_frame;
    kit::Size m_currentCanvas = startCanvas;
    kit::Size m_drawnCanvas = startCanvas;
    bool m_keyboardFocusRequested = false;
    bool m_keyboardHeldWhileOpen = false;
    double m_drawnBottomRadius;
    bool m_backdropEnabled = true;
    bool m_backdropWantedByState = false;
    std::optional<BackdropScreen> m_screen;
    std::optional<kit::Size> m_dropCanvas;
};

} // namespace vumo::app
