/*
 * Keeps one picture of the card over its shadow and hands the painting code a function that draws
 * it. A change of fill, radius or size empties `m_ground` and asks for a repaint; the next
 * `drawing()` renders the picture again through `shadowedCard`, which CardRim also calls.
 */
#include "VumoNotch/settings/CardBackdrop.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>

namespace vumo::app {

CardBackdrop::CardBackdrop(QQuickItem* parent) : DirectPaintedItem(parent) {}

void CardBackdrop::setFill(const QColor& fill) {
    if (fill != m_fill) {
        m_fill = fill;
        m_ground.reset();
        emit fillChanged();
        update();
    }
}

void CardBackdrop::setRadius(double radius) {
    if (radius != m_radius) {
        m_radius = radius;
        m_ground.reset();
        emit radiusChanged();
        update();
    }
}

void CardBackdrop::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    if (newGeometry.size() != oldGeometry.size()) {
        m_ground.reset();
        update();
    }
    DirectPaintedItem::geometryChange(newGeometry, oldGeometry);
}

ui::Layer CardBackdrop::shadowedCard(const QRectF& card, double radius, const QColor& fill, double scale) {
    const ui::Layer ground = ui::Layer::render(card, margin(), scale, [&](QPainter& p) {
        QPainterPath shape;
        shape.addRoundedRect(card, radius, radius);
        p.fillPath(shape, fill);
    });
    return ground.withShadow(QColor::fromRgbF(0, 0, 0, 0.22f), 9, QPointF(0, 3));
}

DirectPaintedItem::Drawing CardBackdrop::drawing() const {
    const QRectF card = boundingRect().adjusted(margin(), margin(), -margin(), -margin());
    if (card.isEmpty()) {
        return {};
    }
    const double scale = window() != nullptr ? window()->effectiveDevicePixelRatio() : 1.0;
    // A changed screen scale is noticed only here, as no setter reports it; a picture kept from
    // another scale would be drawn at the wrong resolution.
    if (!m_ground || m_groundScale != scale) {
        m_ground = shadowedCard(card, m_radius, m_fill, scale);
        m_groundScale = scale;
    }
    // The function owns its copy of the layer, so emptying `m_ground` later cannot take the
    // picture from it.
    return [ground = *m_ground](QPainter* painter) { ground.draw(*painter); };
}

} // namespace vumo::app
