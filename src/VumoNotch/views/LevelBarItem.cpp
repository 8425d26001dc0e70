/*
 * Draws a level bar in two passes: the whole track, then the level over its leading end, going
 * through a shadowed layer only when a glow colour is visible. Each setter stores its value,
 * notifies and schedules a repaint, but only when the value differs. paint() keeps nothing between
 * calls and works out its geometry from the item's size and the stored level.
 */
#include "VumoNotch/views/LevelBarItem.h"

#include "VumoKit/support/Level.h"
#include "VumoUI/paint/Layer.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

namespace vumo::app {

namespace {

constexpr double glowRadius = 5;

// Half the shorter side is the radius, so a level narrower than it is tall still gets round ends:
// 4 by 6 is rounded at 2.
QPainterPath capsule(const QRectF& rect) {
    QPainterPath path;
    const double radius = std::min(rect.width(), rect.height()) / 2;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

} // namespace

LevelBarItem::LevelBarItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void LevelBarItem::change(QColor& member, const QColor& value) {
    if (value != member) {
        member = value;
        emit lookChanged();
        update();
    }
}

void LevelBarItem::setTrack(const QColor& color) {
    change(m_track, color);
}
void LevelBarItem::setFill(const QColor& color) {
    change(m_fill, color);
}
void LevelBarItem::setFillEnd(const QColor& color) {
    change(m_fillEnd, color);
}
void LevelBarItem::setGlow(const QColor& color) {
    change(m_glow, color);
}

// Clamping comes before the comparison, so a bar already at 1 that is given 1.4 neither notifies
// nor repaints.
void LevelBarItem::setLevel(double level) {
    level = kit::clampedLevel(level);
    if (level != m_level) {
        m_level = level;
        emit levelChanged();
        update();
    }
}

void LevelBarItem::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    // An item 116 by 22 leaves a track of 100 by 6. One that is 16 or less either way leaves
    // nothing to draw.
    const QRectF track = QRectF(0, 0, width(), height()).adjusted(margin(), margin(), -margin(), -margin());
    if (track.isEmpty()) {
        return;
    }
    painter->fillPath(capsule(track), m_track);

    // The level ends on a whole device pixel, so that its end meets the track crisply.
    const double scale = window() != nullptr ? window()->effectiveDevicePixelRatio() : 1.0;
    // On a track 100 wide at scale 2, level 0.333 gives 66.6 device pixels, rounded to 67, so the
    // level is 33.5 wide.
    const QRectF level(track.topLeft(),
                       QSizeF(std::round(track.width() * m_level * scale) / scale, track.height()));
    // A level above zero can still round to no pixels at all, as 0.002 does on that track.
    if (level.width() <= 0) {
        return;
    }
    QBrush brush(m_fill);
    if (m_fillEnd.isValid() && m_fillEnd.alpha() > 0) {
        QLinearGradient gradient(level.topLeft(), level.topRight());
        gradient.setColorAt(0, m_fill);
        gradient.setColorAt(1, m_fillEnd);
        brush = QBrush(gradient);
    }
    if (!m_glow.isValid() || m_glow.alpha() == 0) {
        painter->fillPath(capsule(level), brush);
        return;
    }
    ui::Layer::render(level, margin(), scale, [&](QPainter& p) { p.fillPath(capsule(level), brush); })
        .withShadow(m_glow, glowRadius)
        .draw(*painter);
}

} // namespace vumo::app
