#include "VumoNotch/views/FittedPictureItem.h"

#include <QPainter>

namespace vumo::app {

FittedPictureItem::FittedPictureItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void FittedPictureItem::setImage(const QImage& image) {
    if (image == m_image) {
        return;
    }
    m_image = image;
    update();
    emit imageChanged();
}

void FittedPictureItem::paint(QPainter* painter) {
    if (m_image.isNull() || width() <= 0 || height() <= 0) {
        return;
    }
    const QSizeF fitted = QSizeF(m_image.size()).scaled(QSizeF(width(), height()), Qt::KeepAspectRatio);
    const QRectF target((width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted.width(),
                        fitted.height());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, m_image);
}

} // namespace vumo::app
