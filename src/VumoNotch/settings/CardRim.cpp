#include "VumoNotch/settings/CardRim.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>

#include <cmath>

namespace vumo::app {

CardRim::CardRim(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void CardRim::setSurround(const QColor& surround) {
    if (surround != m_surround) {
        m_surround = surround;
        emit surroundChanged();
        update();
    }
}

void CardRim::setRadius(double radius) {
    if (radius != m_radius) {
        m_radius = radius;
        emit radiusChanged();
        update();
    }
}

void CardRim::paint(QPainter* painter) {
    const QRectF card = boundingRect().adjusted(margin(), margin(), -margin(), -margin());
    if (card.isEmpty()) {
        return;
    }
    const double scale = window() != nullptr ? window()->effectiveDevicePixelRatio() : 1.0;
    painter->setRenderHint(QPainter::Antialiasing);

    QPainterPath outline;
    outline.addRoundedRect(card, m_radius, m_radius);
    QPainterPath corners;
    corners.addRect(card);
    corners = corners.subtracted(outline);

    // What lies beside the card: the page under the card's shadow. The corners take it as a brush, so
    // their curved edges stay smooth.
    QImage beside(static_cast<int>(std::ceil(width() * scale)), static_cast<int>(std::ceil(height() * scale)),
                  QImage::Format_ARGB32_Premultiplied);
    beside.fill(m_surround);
    {
        QPainter p(&beside);
        p.scale(scale, scale);
        CardBackdrop::shadowedCard(card, m_radius, m_surround, scale).draw(p);
    }
    QBrush brush(beside);
    brush.setTransform(QTransform::fromScale(1 / scale, 1 / scale));
    painter->fillPath(corners, brush);

    QLinearGradient rim(card.topLeft(), card.bottomLeft());
    rim.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.09f));
    rim.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0.02f));
    painter->setPen(QPen(QBrush(rim), 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), m_radius - 0.5, m_radius - 0.5);
}

} // namespace vumo::app
