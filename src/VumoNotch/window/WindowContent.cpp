/*
 * Casts a loaded QML root to an item, hangs it under the window's content item and keeps the two
 * the same size.
 */
#include "VumoNotch/window/WindowContent.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace vumo::app {

bool fillWindowWith(QQuickWindow& window, QObject* root) {
    auto* item = qobject_cast<QQuickItem*>(root);
    if (item == nullptr) {
        return false;
    }
    QQuickItem* content = window.contentItem();
    item->setParentItem(content);
    item->setSize(content->size());
    // The item is the connection's context, so deleting it also ends the resizing.
    QObject::connect(content, &QQuickItem::widthChanged, item,
                     [item, content] { item->setWidth(content->width()); });
    QObject::connect(content, &QQuickItem::heightChanged, item,
                     [item, content] { item->setHeight(content->height()); });
    return true;
}

} // namespace vumo::app
