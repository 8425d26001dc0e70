#include "VumoNotch/window/ScrollsAt.h"

#include <QQuickItem>

namespace vumo::app {

bool scrollsAt(QQuickItem& root, QPointF scenePosition) {
    // Either way: a row turns the wheel's up and down into sideways scrolling, and while it animates
    // it may leave a step to the window.
    QQuickItem* item = &root;
    while (item != nullptr) {
        const QPointF local = item->mapFromScene(scenePosition);
        item = item->childAt(local.x(), local.y());
        if (item != nullptr && item->inherits("QQuickFlickable") &&
            (item->property("contentHeight").toDouble() > item->height() + 0.5 ||
             item->property("contentWidth").toDouble() > item->width() + 0.5)) {
            return true;
        }
    }
    return false;
}

} // namespace vumo::app
