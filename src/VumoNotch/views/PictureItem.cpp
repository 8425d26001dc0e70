/*
 * Paints an image so that it covers the whole item, cut to rounded corners. The setters store a
 * value, notify and schedule a repaint, and do nothing when the value is unchanged; paint works
 * out the crop afresh from the item's current size.
 */
#include "VumoNotch/views/PictureItem.h"

#include <QPainter>
#include <QPainterPath>

namespace vumo::app {

PictureItem::PictureItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void PictureItem::setImage(const QImage& image) {
    if (image == m_image) {
        return;
    }
    m_image = image;
    emit imageChanged();
    update();
}

void PictureItem::setRadius(double radius) {
    if (radius == m_radius) {
        return;
    }
    m_radius = radius;
    emit radiusChanged();
    update();
}

void PictureItem::paint(QPainter* painter) {
    if (m_image.isNull() || width() <= 0 || height() <= 0) {
        return;
    }
    const QRectF bounds(0, 0, width(), height());
    QPainterPath clip;
    clip.addRoundedRect(bounds, m_radius, m_radius);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setClipPath(clip);
    // Scaled to fill: the whole item covered, the longer side cropped evenly.
    const QSizeF source = m_image.size();
    // The larger ratio wins, so neither side falls short. A 300x200 image in a 100x100 item gives
    // max(0.33, 0.5) = 0.5, so 200x200 source pixels are shown, starting at x = 50.
    const double scale = std::max(bounds.width() / source.width(), bounds.height() / source.height());
    const QSizeF shown(bounds.width() / scale, bounds.height() / scale);
    const QRectF sourceRect((source.width() - shown.width()) / 2, (source.height() - shown.height()) / 2,
                            shown.width(), shown.height());
    painter->drawImage(bounds, m_image, sourceRect);
}

} // namespace vumo::app
