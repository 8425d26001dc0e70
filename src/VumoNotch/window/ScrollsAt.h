#pragma once

#include <QPointF>

class QQuickItem;

namespace vumo::app {

// Whether a list under the point of `root`'s scene can scroll at all: the wheel over it is never a
// swipe.
bool scrollsAt(QQuickItem& root, QPointF scenePosition);

} // namespace vumo::app
