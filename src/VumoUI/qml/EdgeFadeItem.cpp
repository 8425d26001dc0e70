/*
 * Renders the vertical gradient into a picture one pixel wide and hands it to the scene graph as a
 * stretched texture. Property changes call update(), as PictureItem does for size and pixel ratio,
 * and updatePaintNode() then replaces the whole node.
 */
#include "VumoUI/qml/EdgeFadeItem.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>

#include <algorithm>
#include <cmath>

namespace vumo::ui {

EdgeFadeItem::EdgeFadeItem(QQuickItem* parent) : PictureItem(parent) {
    for (const auto changed :
         {&EdgeFadeItem::colorChanged, &EdgeFadeItem::topFadeChanged, &EdgeFadeItem::bottomFadeChanged}) {
        connect(this, changed, this, [this] { update(); });
    }
}

QSGNode* EdgeFadeItem::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*) {
    // Called only when the band changed: its picture is drawn afresh.
    delete oldNode;
    const double ratio = window()->effectiveDevicePixelRatio();
    // One row per device pixel: a height of 40 at ratio 1.5 gives 60 rows.
    const int rows = static_cast<int>(std::lround(height() * ratio));
    if (rows <= 0 || width() <= 0 || m_color.alpha() == 0) {
        return nullptr;
    }
    QImage picture(1, rows, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QColor clear = m_color;
        clear.setAlpha(0);
        const double top = std::clamp(m_topFade, 0.0, 1.0);
        QLinearGradient gradient(0, 0, 0, rows);
        gradient.setColorAt(0, top > 0 ? m_color : clear);
        gradient.setColorAt(top, clear);
        // The lower clear stop never rises above the upper one: with topFade 0.7 and bottomFade
        // 0.5 both sit at 0.7, so overlapping fades keep their order.
        gradient.setColorAt(std::max(top, 1 - std::clamp(m_bottomFade, 0.0, 1.0)), clear);
        gradient.setColorAt(1, m_bottomFade > 0 ? m_color : clear);
        QPainter painter(&picture);
        painter.fillRect(picture.rect(), gradient);
    }
    QSGImageNode* node = window()->createImageNode();
    node->setTexture(window()->createTextureFromImage(picture));
    // The texture is freed with its node, so deleting oldNode on the next update releases both.
    node->setOwnsTexture(true);
    // Drawn at its own height, the picture is only stretched across, where every pixel is alike.
    node->setFiltering(QSGTexture::Nearest);
    node->setRect(boundingRect());
    return node;
}

} // namespace vumo::ui
