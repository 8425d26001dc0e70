#pragma once

#include "VumoNotch/core/surface/NotchBackdropWindow.h"

#include <QImage>
#include <QPropertyAnimation>
#include <QRasterWindow>

namespace vumo::app {

// The glow's real window: click-through, never focused, its picture stretched over it. Transparent
// pixels need a compositing manager; without one the window is never shown and no picture is drawn.
class X11BackdropWindow final : public QRasterWindow, public NotchBackdropWindow {
    Q_OBJECT
public:
    X11BackdropWindow();

    void setFrame(const kit::Rect& frame) override;
    void setPicture(const QImage& picture, double scale) override;
    void setOpacity(double opacity) override;
    void animateOpacity(double to, kit::TimeInterval duration) override;
    bool canShow() const override;
    void orderFront() override;
    void orderOut() override;

    QImage picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
    QPropertyAnimation m_fade;
};

} // namespace vumo::app
