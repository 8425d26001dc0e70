/*
 * Paints one stored image over an otherwise clear raster window, and moves, fades and stacks that
 * window. A new picture only schedules a repaint, while opacity is set on the window itself and
 * leaves the picture alone. Whether the window may show is asked again at each attempt to order it
 * front.
 */
#include "VumoNotch/window/X11BackdropWindow.h"

#include "VumoNotch/window/PopupMenu.h"
#include "VumoNotch/window/X11DesktopPart.h"
#include "VumoNotch/window/X11WindowTraits.h"
#include "VumoPlatform/screens/ScreenCoordinates.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace vumo::app {

X11BackdropWindow::X11BackdropWindow() : m_fade(this, "opacity") {
    setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
             Qt::WindowTransparentForInput);
    QSurfaceFormat format = this->format();
    format.setAlphaBufferSize(8);
    setFormat(format);
    // Owned by this window as its QObject child. It changes the window's flags, so it has to come
    // before create().
    new X11DesktopPart(*this);
    create();
}

void X11BackdropWindow::setFrame(const kit::Rect& frame) {
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary == nullptr) {
        return;
    }
    setGeometry(platform::ScreenCoordinates(QRectF(primary->geometry())).toQt(frame).toAlignedRect());
}

void X11BackdropWindow::setPicture(const QImage& picture, double scale) {
    m_picture = picture;
    m_picture.setDevicePixelRatio(scale > 0 ? scale : 1);
    update();
}

void X11BackdropWindow::setOpacity(double opacity) {
    // A fade still running would overwrite the new value at its next step.
    m_fade.stop();
    QWindow::setOpacity(opacity);
}

void X11BackdropWindow::animateOpacity(double to, kit::TimeInterval duration) {
    m_fade.stop();
    m_fade.setStartValue(opacity());
    m_fade.setEndValue(to);
    // Seconds become whole milliseconds: 0.25 gives 250.
    m_fade.setDuration(static_cast<int>(duration * 1000));
    m_fade.start();
}

bool X11BackdropWindow::canShow() const {
    // Without a compositing manager the transparent glow would show as a black block.
    return X11WindowTraits::compositingManagerRunning();
}

void X11BackdropWindow::orderFront() {
    // The compositing manager may have gone since the last call, so a window already up is taken
    // down.
    if (!canShow()) {
        hide();
        return;
    }
    show();
    if (!menuShowing()) {
        X11WindowTraits::raiseBelowHelpTip(*this);
    }
}

void X11BackdropWindow::orderOut() {
    hide();
}

void X11BackdropWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Source mode replaces pixels instead of blending, so the transparent fill really clears them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRect(QPoint(), size()), Qt::transparent);
    if (!m_picture.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(QPointF(), QSizeF(size())), m_picture);
    }
}

} // namespace vumo::app
