/*
 * Paints a small sample level bar: a capsule track with a partly filled level on it, plain or
 * glowing. The colour setters share change(), which signals and repaints only when the colour
 * differs, and paint() decides on gradient and glow by whether their colours would be visible.
 */
#include "VumoNotch/settings/PreviewLevelBar.h"

#include "VumoUI/paint/Layer.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>

namespace vumo::app {

namespace {

constexpr double trackWidth = 52;
constexpr double levelWidth = 33;
constexpr double barHeight = 4;
constexpr double glowRadius = 5;

QPainterPath capsule(const QRectF& rect) {
    // Half the height as radius makes the ends full half circles: 2 for a bar 4 high.
    QPainterPath path;
    path.addRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    return path;
}

} // namespace

PreviewLevelBar::PreviewLevelBar(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setImplicitSize(trackWidth + 2 * margin(), barHeight + 2 * margin());
}

void PreviewLevelBar::change(QColor& member, const QColor& value) {
    if (value != member) {
        member = value;
        emit lookChanged();
        update();
    }
}

void PreviewLevelBar::setTrack(const QColor& color) {
    change(m_track, color);
}
void PreviewLevelBar::setFill(const QColor& color) {
    change(m_fill, color);
}
void PreviewLevelBar::setFillEnd(const QColor& color) {
    change(m_fillEnd, color);
}
void PreviewLevelBar::setGlow(const QColor& color) {
    change(m_glow, color);
}

void PreviewLevelBar::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF track((width() - trackWidth) / 2, (height() - barHeight) / 2, trackWidth, barHeight);
    painter->fillPath(capsule(track), m_track);

    // The level starts at the track's left edge and covers 33 of its 52, about 63 percent.
    const QRectF level(track.topLeft(), QSizeF(levelWidth, barHeight));
    QBrush brush(m_fill);
    // An invalid QColor still reports full alpha, so isValid() is asked as well; otherwise an
    // unset end colour would start a gradient.
    if (m_fillEnd.isValid() && m_fillEnd.alpha() > 0) {
        QLinearGradient gradient(level.topLeft(), level.topRight());
        gradient.setColorAt(0, m_fill);
        gradient.setColorAt(1, m_fillEnd);
        brush = QBrush(gradient);
    }
    // Without a visible glow the level is painted straight onto the item, and no layer is made.
    if (!m_glow.isValid() || m_glow.alpha() == 0) {
        painter->fillPath(capsule(level), brush);
        return;
    }
    const double scale = window() != nullptr ? window()->effectiveDevicePixelRatio() : 1.0;
    ui::Layer::render(level, margin(), scale, [&](QPainter& p) { p.fillPath(capsule(level), brush); })
        .withShadow(m_glow, glowRadius)
        .draw(*painter);
}

} // namespace vumo::app
