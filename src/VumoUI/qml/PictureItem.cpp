/*
 * Turns size and pixel-ratio changes into update() calls.
 */
#include "VumoUI/qml/PictureItem.h"

namespace vumo::ui {

PictureItem::PictureItem(QQuickItem* parent) : QQuickItem(parent) {
    // Without this flag the scene graph would not call updatePaintNode().
    setFlag(ItemHasContents);
}

void PictureItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A mere move keeps the pictures, as the scene graph shifts the existing node.
    if (newGeometry.size() != oldGeometry.size()) {
        update();
    }
}

void PictureItem::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemDevicePixelRatioHasChanged) {
        update();
    }
}

} // namespace vumo::ui
