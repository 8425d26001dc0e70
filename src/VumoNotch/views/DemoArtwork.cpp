/*
 * Paints a rounded tile with a diagonal gradient, scaled to the item's bounds.
 */
#include "VumoNotch/views/DemoArtwork.h"

#include <QLinearGradient>
#include <QPainter>

namespace vumo::app {

DemoArtwork::DemoArtwork(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    // Writing the MEMBER property only stores the radius and emits the signal; a painted item
    // keeps its old picture until update() asks for a new one.
    connect(this, &DemoArtwork::radiusChanged, this, [this] { update(); });
}

void DemoArtwork::paint(QPainter* painter) {
    const QRectF bounds = boundingRect();
    QLinearGradient shade(bounds.topLeft(), bounds.bottomRight());
    shade.setColorAt(0, QColor(138, 127, 112));
    shade.setColorAt(1, QColor(74, 67, 60));
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(shade);
    painter->drawRoundedRect(bounds, m_radius, m_radius);
}

} // namespace vumo::app
