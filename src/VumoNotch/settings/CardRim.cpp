/*
 * Paints four corner pictures and then a one-unit gradient outline over whatever the card holds. A
 * change of surround, radius or size goes through `forgetCorners`, and the next `drawing()`
 * rebuilds the pictures: it paints the page with the card's shadow once, then cuts the four
 * corners out of that image. The returned function works on copies, so it needs nothing from the
 * item when it runs.
 */
#include "VumoNotch/settings/CardRim.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

namespace vumo::app {

CardRim::CardRim(QQuickItem* parent) : DirectPaintedItem(parent) {}

// An empty list is the mark that `drawing()` must build the corners again.
void CardRim::forgetCorners() {
    m_corners.clear();
    update();
}

void CardRim::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    if (newGeometry.size() != oldGeometry.size()) {
        forgetCorners();
    }
    DirectPaintedItem::geometryChange(newGeometry, oldGeometry);
}

void CardRim::setSurround(const QColor& surround) {
    if (surround != m_surround) {
        m_surround = surround;
        emit surroundChanged();
        forgetCorners();
    }
}

void CardRim::setRadius(double radius) {
    if (radius != m_radius) {
        m_radius = radius;
        emit radiusChanged();
        forgetCorners();
    }
}

DirectPaintedItem::Drawing CardRim::drawing() const {
    const QRectF card = boundingRect().adjusted(margin(), margin(), -margin(), -margin());
    if (card.isEmpty()) {
        return {};
    }
    const double scale = window() != nullptr ? window()->effectiveDevicePixelRatio() : 1.0;
    if (m_corners.empty() || m_cornersScale != scale) {
        m_corners.clear();
        m_cornersScale = scale;
        QPainterPath outline;
        outline.addRoundedRect(card, m_radius, m_radius);
        // The card's full rectangle less its rounded shape leaves just the four slivers outside
        // the curves.
        QPainterPath corners;
        corners.addRect(card);
        corners = corners.subtracted(outline);

        // What lies beside the card: the page under the card's shadow. The corners take it as a
        // brush, so their curved edges stay smooth.
        QImage beside(static_cast<int>(std::ceil(width() * scale)),
                      static_cast<int>(std::ceil(height() * scale)), QImage::Format_ARGB32_Premultiplied);
        beside.fill(m_surround);
        {
            QPainter p(&beside);
            p.scale(scale, scale);
            // The card is filled with the surround colour too, so no other colour mixes into the
            // half-covered pixels along the curves.
            CardBackdrop::shadowedCard(card, m_radius, m_surround, scale).draw(p);
        }
        QBrush brush(beside);
        // The image is in device pixels and the path in item units. At scale 1.5 each image pixel
        // shrinks to 2/3 of a unit, and the painter's own scale brings it back to one pixel.
        brush.setTransform(QTransform::fromScale(1 / scale, 1 / scale));

        // Never more than half the card, so the squares cannot overlap: radius 16 on a 200 by 100
        // card gives 16, radius 60 gives 50. At scale 1.5 a side of 16 takes 24 pixels.
        const double side = std::min({m_radius, card.width() / 2, card.height() / 2});
        const int pixels = static_cast<int>(std::ceil(side * scale));
        for (const QPointF& at : {card.topLeft(), QPointF(card.right() - side, card.top()),
                                  QPointF(card.left(), card.bottom() - side),
                                  QPointF(card.right() - side, card.bottom() - side)}) {
            Corner corner{QRectF(at, QSizeF(side, side)),
                          QImage(pixels, pixels, QImage::Format_ARGB32_Premultiplied)};
            corner.picture.fill(Qt::transparent);
            QPainter p(&corner.picture);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(scale, scale);
            p.translate(-at);
            p.fillPath(corners, brush);
            // The painter must let go of the image before the corner is moved into the list.
            p.end();
            m_corners.push_back(std::move(corner));
        }
    }
    return [corners = m_corners, card, radius = m_radius](QPainter* painter) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        for (const Corner& corner : corners) {
            painter->drawImage(corner.rect, corner.picture);
        }
        QLinearGradient rim(card.topLeft(), card.bottomLeft());
        rim.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.09f));
        rim.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0.02f));
        painter->setPen(QPen(QBrush(rim), 1));
        painter->setBrush(Qt::NoBrush);
        // A pen one unit wide straddles its path, so the half-unit inset puts the line's outer
        // edge on the card's edge; the radius shrinks alike to keep the curves parallel.
        painter->drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    };
}

} // namespace vumo::app
