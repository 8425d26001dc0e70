/*
 * Paints an image centred in a Quick item, scaled to fit or, if it is small enough and enlarging
 * is off, at its own pixel size. The setters ignore an unchanged value and otherwise ask for a
 * repaint before they notify.
 */
#include "VumoNotch/views/FittedPictureItem.h"

#include <QPainter>
#include <QQuickWindow>

namespace vumo::app {

FittedPictureItem::FittedPictureItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void FittedPictureItem::setImage(const QImage& image) {
    // Compared by identity: comparing the pixels of a large picture would cost more than drawing it.
    if (image.cacheKey() == m_image.cacheKey() && image.isNull() == m_image.isNull()) {
        return;
    }
    m_image = image;
    update();
    emit imageChanged();
}

void FittedPictureItem::setEnlarges(bool enlarges) {
    if (enlarges == m_enlarges) {
        return;
    }
    m_enlarges = enlarges;
    update();
    emit enlargesChanged();
}

void FittedPictureItem::paint(QPainter* painter) {
    if (m_image.isNull() || width() <= 0 || height() <= 0) {
        return;
    }
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // At ratio 2 an image of 200 by 100 pixels measures 100 by 50 here; an item of 80 by 80 then
    // shrinks it to 80 by 40.
    QSizeF size = QSizeF(m_image.size()) / ratio;
    if (m_enlarges || size.width() > width() || size.height() > height()) {
        size.scale(width(), height(), Qt::KeepAspectRatio);
    }
    QRectF target(QPointF(), size);
    target.moveCenter(QPointF(width() / 2, height() / 2));
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, m_image);
}

} // namespace vumo::app
