/*
 * Paints an image whole and centred, shrinking it when it is too large for the item but never
 * enlarging it. A new image notifies and schedules the repaint.
 */
#include "VumoNotch/views/PreviewPictureItem.h"

#include <QPainter>
#include <QQuickWindow>

namespace vumo::app {

PreviewPictureItem::PreviewPictureItem(QQuickItem* parent) : QQuickPaintedItem(parent) {}

void PreviewPictureItem::setImage(const QImage& image) {
    // Compared by identity: comparing the pixels of a large picture would cost more than drawing it.
    if (image.cacheKey() == m_image.cacheKey() && image.isNull() == m_image.isNull()) {
        return;
    }
    m_image = image;
    emit imageChanged();
    update();
}

void PreviewPictureItem::paint(QPainter* painter) {
    if (m_image.isNull() || width() <= 0 || height() <= 0) {
        return;
    }
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // Image pixels become item units: 1000 pixels at a ratio of 2 take 500 units. Only a size
    // beyond the item on either side is scaled down, keeping its proportions.
    QSizeF size = QSizeF(m_image.size()) / ratio;
    if (size.width() > width() || size.height() > height()) {
        size.scale(width(), height(), Qt::KeepAspectRatio);
    }
    QRectF target(QPointF(), size);
    target.moveCenter(QPointF(width() / 2, height() / 2));
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, m_image);
}

} // namespace vumo::app
