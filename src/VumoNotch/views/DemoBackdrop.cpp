/*
 * Paints the demo's background in two layers, a vertical gradient and then faint rounded
 * rectangles from a fixed table, both inside one rounded clip.
 */
#include "VumoNotch/views/DemoBackdrop.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <array>

namespace vumo::app {

namespace {

struct GhostWindow {
    double widthFactor; // of the backdrop's width
    double height;
    QPointF offset; // of its centre from the backdrop's centre
};

// Widths scale with the backdrop, while heights and offsets are fixed lengths. In a 400 by 300
// backdrop the first window is 208 by 46, centred at (130, 242).
constexpr std::array<GhostWindow, 3> ghostWindows{{
    {0.52, 46, {-70, 92}},
    {0.34, 34, {92, 118}},
    {0.42, 26, {-30, 152}},
}};

} // namespace

DemoBackdrop::DemoBackdrop(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    connect(this, &DemoBackdrop::radiusChanged, this, [this] { update(); });
}

void DemoBackdrop::paint(QPainter* painter) {
    const QRectF bounds = boundingRect();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    frame.addRoundedRect(bounds, m_radius, m_radius);
    // Set before any drawing, so that the gradient gets round corners and windows reaching past
    // the edge are cut off in a low backdrop.
    painter->setClipPath(frame);

    QLinearGradient ground(bounds.topLeft(), bounds.bottomLeft());
    ground.setColorAt(0, QColor(26, 26, 29));
    ground.setColorAt(1, QColor(14, 14, 16));
    painter->fillRect(bounds, ground);

    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor::fromRgbF(1, 1, 1, 0.025f));
    for (const GhostWindow& window : ghostWindows) {
        QRectF rect(0, 0, bounds.width() * window.widthFactor, window.height);
        rect.moveCenter(bounds.center() + window.offset);
        painter->drawRoundedRect(rect, 6, 6);
    }
}

} // namespace vumo::app
