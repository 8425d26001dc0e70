/*
 * Turns a subclass's drawing function into a scene graph node, in one of two ways chosen by the
 * window's graphics API. For the software one, updatePaintNode() hands the size and drawing to a
 * render node, which runs the drawing later, in render(). Otherwise the drawing runs at once into
 * a transparent image that becomes the node's texture. Both ways reuse the node from the previous
 * call.
 */
#include "VumoNotch/views/DirectPaintedItem.h"

#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRenderNode>
#include <QSGRendererInterface>
#include <QSGTexture>

namespace vumo::app {

namespace {

// The software scene graph's way in for an item that paints: its own painter, already on the
// window's frame.
class PainterNode final : public QSGRenderNode {
public:
    explicit PainterNode(QQuickWindow* window) : m_window(window) {}

    void sync(const QSizeF& size, DirectPaintedItem::Drawing drawing) {
        m_size = size;
        m_drawing = std::move(drawing);
        // Painted again, within the node's rectangle, on the next frame.
        markDirty(QSGNode::DirtyMaterial);
    }

    void render(const RenderState* state) override {
        auto* painter = static_cast<QPainter*>(
            m_window->rendererInterface()->getResource(m_window, QSGRendererInterface::PainterResource));
        // Calling an empty std::function would throw, so a subclass with nothing to draw ends
        // here.
        if (painter == nullptr || !m_drawing) {
            return;
        }
        // The painter goes on to the nodes after this one as it came.
        painter->save();
        const QRegion* clip = state->clipRegion();
        if (clip != nullptr && !clip->isEmpty()) {
            // Before the transform, which the clip is not in.
            painter->setClipRegion(*clip, Qt::ReplaceClip);
        }
        painter->setTransform(matrix()->toTransform());
        painter->setOpacity(inheritedOpacity());
        m_drawing(painter);
        painter->restore();
    }
    StateFlags changedStates() const override { return {}; }
    // This promises the renderer that the drawing stays within rect().
    RenderingFlags flags() const override { return BoundedRectRendering; }
    QRectF rect() const override { return {QPointF(0, 0), m_size}; }

private:
    QQuickWindow* m_window;
    QSizeF m_size;
    DirectPaintedItem::Drawing m_drawing;
};

} // namespace

DirectPaintedItem::DirectPaintedItem(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents);
}

QSGNode* DirectPaintedItem::updatePaintNode(QSGNode* node, UpdatePaintNodeData*) {
    QQuickWindow* window = this->window();
    // The old node is deleted here because returning null leaves the item without one.
    if (window == nullptr || size().isEmpty()) {
        delete node;
        return nullptr;
    }
    if (window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software) {
        // The cast is unchecked: a node passed in must have been made by this same branch.
        auto* painted = static_cast<PainterNode*>(node);
        if (painted == nullptr) {
            painted = new PainterNode(window);
        }
        painted->sync(size(), drawing());
        return painted;
    }
    const qreal ratio = window->effectiveDevicePixelRatio();
    // An item of 100 by 40 at ratio 1.5 gets 150 by 60 pixels; setting the ratio on the image lets
    // the drawing keep to item coordinates.
    QImage image((size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    if (const Drawing draw = drawing()) {
        QPainter painter(&image);
        draw(&painter);
    }
    auto* imaged = static_cast<QSGImageNode*>(node);
    if (imaged == nullptr) {
        imaged = window->createImageNode();
        // Each update makes a new texture; owning it lets the node delete the one it replaces.
        imaged->setOwnsTexture(true);
    }
    imaged->setTexture(window->createTextureFromImage(image));
    imaged->setRect(boundingRect());
    return imaged;
}

} // namespace vumo::app
