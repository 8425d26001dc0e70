#pragma once

#include <QQuickItem>

#include <functional>

class QPainter;

namespace vumo::app {

// An item that draws with a QPainter but keeps no picture of itself. On the software scene graph its
// drawing goes straight onto the window's frame, through the scene graph's own painter, clipped to
// what needs repainting; other scene graphs get it as an image. A painted item would keep a picture of
// its whole size, and the software scene graph a copy of it as well, for as long as it shows.
// Subclasses say what to draw as a drawing of its own, taken when update() asks for a frame: it
// must not reach back into the item, which may have changed by the time it is drawn. Not a QML type
// by itself: subclasses are QQuickItems to QML. Main thread.
class DirectPaintedItem : public QQuickItem {
public:
    using Drawing = std::function<void(QPainter*)>;

    explicit DirectPaintedItem(QQuickItem* parent = nullptr);

protected:
    // What to draw, in the item's own coordinates; empty to draw nothing.
    virtual Drawing drawing() const = 0;

    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData* data) override;
};

} // namespace vumo::app
