#include "VumoUI/qml/NotchShapeItem.h"

#include "VumoUI/shape/NotchShape.h"

#include <QPainter>

namespace vumo::ui {

NotchShapeItem::NotchShapeItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    for (const auto changed : {&NotchShapeItem::topRadiusChanged, &NotchShapeItem::bottomRadiusChanged,
                               &NotchShapeItem::fillColorChanged, &NotchShapeItem::strokeColorChanged,
                               &NotchShapeItem::strokeWidthChanged}) {
        connect(this, changed, this, [this] { update(); });
    }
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
