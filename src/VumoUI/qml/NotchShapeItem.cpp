#include "VumoUI/qml/NotchShapeItem.h"

#include "VumoUI/qml/PaintedProperty.h"
#include "VumoUI/shape/NotchShape.h"

#include <QPainter>

namespace vumo::ui {

NotchShapeItem::NotchShapeItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void NotchShapeItem::setTopRadius(double radius) {
    setPaintedProperty(this, m_topRadius, radius, &NotchShapeItem::topRadiusChanged);
}
void NotchShapeItem::setBottomRadius(double radius) {
    setPaintedProperty(this, m_bottomRadius, radius, &NotchShapeItem::bottomRadiusChanged);
}
void NotchShapeItem::setFillColor(const QColor& color) {
    setPaintedProperty(this, m_fillColor, color, &NotchShapeItem::fillColorChanged);
}
void NotchShapeItem::setStrokeColor(const QColor& color) {
    setPaintedProperty(this, m_strokeColor, color, &NotchShapeItem::strokeColorChanged);
}
void NotchShapeItem::setStrokeWidth(double width) {
    setPaintedProperty(this, m_strokeWidth, width, &NotchShapeItem::strokeWidthChanged);
}

void NotchShapeItem::paint(QPainter* painter) {
    const QPainterPath path = NotchShape{m_topRadius, m_bottomRadius}.path(boundingRect());
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(path, m_fillColor);
    if (m_strokeWidth > 0 && m_strokeColor.alpha() > 0) {
        painter->strokePath(path, QPen(m_strokeColor, m_strokeWidth));
    }
}

bool NotchShapeItem::contains(const QPointF& point) const {
    return NotchShape{m_topRadius, m_bottomRadius}.path(boundingRect()).contains(point);
}

} // namespace vumo::ui
