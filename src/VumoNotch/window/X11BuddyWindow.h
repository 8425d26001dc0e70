#pragma once

#include "VumoNotch/core/buddy/BuddyPanelWindow.h"

#include <QQuickWindow>
#include <QRegion>

#include <cstdint>
#include <optional>

class QQmlEngine;
class QQuickItem;

namespace vumo::kit {
class ReduceMotionSetting;
}

namespace vumo::app {

// One screen's buddy on X11: the buddy view in a frameless window above other windows, on every
// workspace and out of the taskbar, that never takes the pointer or the keyboard. Transparent pixels
// need a compositing manager; without one the buddy is drawn still and the window is cut to the
// drawing.
class X11BuddyWindow final : public QQuickWindow, public BuddyPanelWindow {
    Q_OBJECT
public:
    // `engine` has the design kit's QML module and, like `reduceMotion`, outlives the window. With
    // `outlined` a red line marks the drawing's frame.
    X11BuddyWindow(QQmlEngine& engine, const kit::ReduceMotionSetting& reduceMotion, bool outlined);
    ~X11BuddyWindow() override;

    void setFrame(const kit::Rect& frame) override;
    void setLevelBelow(const NotchPanelWindow& notch) override;
    void orderFront() override;
    void orderOut() override;
    void render(const BuddyRender& render) override;

    // The part of the window the drawing covers, in the window's coordinates.
    QRegion drawnRegion() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyShapes();
    // Whether the view's endless motions run.
    void setViewActive(bool active);

    const kit::ReduceMotionSetting& m_reduceMotion;
    bool m_outlined;
    QObject* m_root = nullptr;
    bool m_viewActive = false;
    // Covered by the still drawing, in the drawing's own coordinates; made only when no compositing
    // manager runs.
    QRegion m_stillShape;
    QSize m_drawingSize{132, 132};
    const QWindow* m_below = nullptr;
};

} // namespace vumo::app
