/*
 * Draws the notch outline as a few textured pieces and uses the same path for hit testing. A
 * property change calls update(); updatePaintNode() then asks NotchShape for the pieces, paints
 * the part of the outline each one covers and places it at its target rectangle.
 */
#include "VumoUI/qml/NotchShapeItem.h"

#include "VumoUI/shape/NotchShape.h"

#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>

#include <cmath>

namespace vumo::ui {

NotchShapeItem::NotchShapeItem(QQuickItem* parent) : PictureItem(parent) {
    for (const auto changed : {&NotchShapeItem::topRadiusChanged, &NotchShapeItem::bottomRadiusChanged,
                               &NotchShapeItem::fillColorChanged, &NotchShapeItem::strokeColorChanged,
                               &NotchShapeItem::strokeWidthChanged}) {
        connect(this, changed, this, [this] { update(); });
    }
}

// The path is rebuilt from the current radii and size, so hits follow an animated outline without
// waiting for a repaint. The stroke's outer half does not count as inside.
bool NotchShapeItem::contains(const QPointF& point) const {
    return NotchShape{m_topRadius, m_bottomRadius}.path(boundingRect()).contains(point);
}

QSGNode* NotchShapeItem::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*) {
    // Called only when the outline changed: its pictures are drawn afresh.
    delete oldNode;
    const NotchShape shape{m_topRadius, m_bottomRadius};
    // A stroke without width or colour is treated as none, and the pieces are then cut for a
    // stroke width of 0.
    const bool stroked = m_strokeWidth > 0 && m_strokeColor.alpha() > 0;
    const double ratio = window()->effectiveDevicePixelRatio();
    const std::vector<NotchShapePiece> pieces = shape.pieces(size(), stroked ? m_strokeWidth : 0, ratio);
    if (pieces.empty()) {
        return nullptr;
    }
    const QPainterPath path = shape.path(boundingRect());
    // The parent node owns its children, so deleting it on the next update also frees the image
    // nodes and their textures.
    auto* node = new QSGNode;
    for (const NotchShapePiece& piece : pieces) {
        QImage picture(static_cast<int>(std::lround(piece.source.width() * ratio)),
                       static_cast<int>(std::lround(piece.source.height() * ratio)),
                       QImage::Format_ARGB32_Premultiplied);
        // A piece that rounds to no pixels, such as 0.3 points wide at ratio 1, has no picture to
        // show.
        if (picture.isNull()) {
            continue;
        }
        picture.fill(Qt::transparent);
        {
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(ratio, ratio);
            // Moves the piece's corner to the picture's origin: with a source starting at x 20 and
            // ratio 2, the outline's x 25 falls on pixel 10. The picture's edges clip the rest of
            // the path.
            painter.translate(-piece.source.topLeft());
            painter.fillPath(path, m_fillColor);
            if (stroked) {
                painter.strokePath(path, QPen(m_strokeColor, m_strokeWidth));
            }
        }
        QSGImageNode* image = window()->createImageNode();
        image->setTexture(window()->createTextureFromImage(picture));
        image->setOwnsTexture(true);
        // Pieces meet on whole pixels; sampled between pixels they would show a seam.
        image->setFiltering(QSGTexture::Nearest);
        image->setRect(piece.target);
        node->appendChildNode(image);
    }
    return node;
}

} // namespace vumo::ui
