/*
 * Draws a progress arc whose length follows the fraction. Each setter that changes a value
 * notifies and schedules a repaint. The fraction is stored as given and limited only while
 * painting; 0.25 then becomes a span of -1440 sixteenths, a quarter turn clockwise from the top.
 */
#include "VumoNotch/views/ProgressRingItem.h"

#include <QPainter>

#include <cmath>

namespace vumo::app {

ProgressRingItem::ProgressRingItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void ProgressRingItem::setFraction(double fraction) {
    // Not a number never equals itself, so without the second test setting it again would notify
    // and repaint every time.
    if (fraction == m_fraction || (std::isnan(fraction) && std::isnan(m_fraction))) {
        return;
    }
    m_fraction = fraction;
    emit fractionChanged();
    update();
}

void ProgressRingItem::setColor(const QColor& color) {
    if (color == m_color) {
        return;
    }
    m_color = color;
    emit colorChanged();
    update();
}

void ProgressRingItem::setLineWidth(double width) {
    if (width == m_lineWidth) {
        return;
    }
    m_lineWidth = width;
    emit lineWidthChanged();
    update();
}

void ProgressRingItem::paint(QPainter* painter) {
    // Not a number fails both comparisons and ends up as 0, which draws nothing.
    const double fraction = m_fraction >= 1 ? 1 : (m_fraction > 0 ? m_fraction : 0);
    if (fraction <= 0) {
        return;
    }
    QPen pen(m_color, m_lineWidth);
    pen.setCapStyle(Qt::RoundCap);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(pen);
    // Inset by half the stroke, so that the item's bounds do not cut it.
    const double inset = m_lineWidth / 2;
    const QRectF circle = QRectF(0, 0, width(), height()).adjusted(inset, inset, -inset, -inset);
    // Qt's angles run counter-clockwise from 3 o'clock in sixteenths of a degree.
    painter->drawArc(circle, 90 * 16, -static_cast<int>(std::lround(fraction * 360 * 16)));
}

} // namespace vumo::app
