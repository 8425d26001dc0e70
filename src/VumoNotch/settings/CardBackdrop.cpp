#include "VumoNotch/settings/CardBackdrop.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>

namespace vumo::app {

CardBackdrop::CardBackdrop(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void CardBackdrop::setFill(const QColor& fill) {
    if (fill != m_fill) {
        m_fill = fill;
        emit fillChanged();
        update();
    }
}

void CardBackdrop::setRadius(double radius) {
    if (radius != m_radius) {
        m_radius = radius;
        emit radiusChanged();
        update();
    }
}

ui::Layer CardBackdrop::shadowedCard(const QRectF& card, double radius, const QColor& fill, double scale) {
    const ui::Layer ground = ui::Layer::render(card, margin(), scale, [&](QPainter& p) {
        QPainterPath shape;
        shape.addRoundedRect(card, radius, radius);
        p.fillPath(shape, fill);
    });
    return ground.withShadow(QColor::fromRgbF(0, 0, 0, 0.22f), 9, QPointF(0, 3));
}

void CardBackdrop::paint(QPainter* painter) {
    const QRectF card = boundingRect().adjusted(margin(), margin(), -margin(), -margin());
    if (card.isEmpty()) {
        return;
    }
    const double scale = window() != nullptr ? window()->effectiveDevicePixelRatio() : 1.0;
    shadowedCard(card, m_radius, m_fill, scale).draw(*painter);
}

} // namespace vumo::app
