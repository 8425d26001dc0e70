/*
 * Holds the values QML animates and turns them into a HangingBuddy for each repaint. Every drawing
 * property announces itself through drawingChanged, which the constructor ties to update();
 * paint() then rebuilds the buddy from the members, and only m_cache carries over between frames.
 */
#include "VumoUI/qml/BuddyCanvasItem.h"

#include "VumoUI/buddy/HangingBuddy.h"

#include <QPainter>
#include <QQuickWindow>

namespace vumo::ui {

namespace {

template <typename E>
E parse(const QString& raw, E fallback) {
    return kit::fromRawValue<E>(raw.toStdString()).value_or(fallback);
}

} // namespace

BuddyCanvasItem::BuddyCanvasItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    // Clicks fall through to whatever lies behind the buddy.
    setAcceptedMouseButtons(Qt::NoButton);
    connect(this, &BuddyCanvasItem::drawingChanged, this, [this] { update(); });
}

void BuddyCanvasItem::setBuddy(const QString& buddy) {
    if (buddy == m_buddy) {
        return;
    }
    // The old pendulum is read before m_buddy changes, since both getters derive from it. Going
    // from one unknown name to another redraws, but both fall back to the spider, so swingChanged
    // stays silent.
    const double degrees = swingDegrees();
    const double period = swingPeriod();
    m_buddy = buddy;
    emit drawingChanged();
    if (swingDegrees() != degrees || swingPeriod() != period) {
        emit swingChanged();
    }
}

double BuddyCanvasItem::swingDegrees() const {
    return kit::swingDegrees(parse(m_buddy, kit::NotchBuddy::spider));
}

double BuddyCanvasItem::swingPeriod() const {
    return kit::swingPeriod(parse(m_buddy, kit::NotchBuddy::spider));
}

void BuddyCanvasItem::paint(QPainter* painter) {
    HangingBuddy hanging;
    hanging.buddy = parse(m_buddy, kit::NotchBuddy::spider);
    hanging.customText = m_customText;
    hanging.mood = parse(m_mood, kit::BuddyMood::idle);
    // Without a nudge the buddy carries no sign, whatever symbol and text are still stored.
    if (m_signShown) {
        hanging.nudge = kit::BuddyNudge{m_signSymbol.toStdString(), m_signText.toStdString(), 0};
    }
    hanging.tieX = m_tieX;
    hanging.swing = m_swing;
    hanging.bob = m_bob;
    hanging.hop = m_hop;
    hanging.tilt = m_tilt;
    hanging.alert = m_alert;
    hanging.signProgress = m_signProgress;
    // The prop follows its own mood so it can fade out after the buddy went idle.
    hanging.propMood = parse(m_propMood, kit::BuddyMood::idle);
    hanging.propProgress = m_propProgress;
    // The pixel ratio comes from the window, with 1.0 standing in while the item has none.
    hanging.paint(*painter, size(), window() != nullptr ? window()->effectiveDevicePixelRatio() : 1.0,
                  m_cache);
}

} // namespace vumo::ui
