#pragma once

#include "VumoKit/support/Geometry.h"

#include <QPointF>
#include <QRectF>

namespace vumo::platform {

// The one conversion between Qt's screen coordinates (origin at the top-left of the virtual desktop,
// y downward) and the global screen coordinates the notch logic works in (origin at the bottom-left
// corner of the main screen, y upward). Rectangles keep their size; only where they sit changes.
class ScreenCoordinates {
public:
    // `mainScreen`: the main (primary) screen's geometry in Qt's coordinates.
    explicit ScreenCoordinates(const QRectF& mainScreen) : m_mainScreen(mainScreen) {}

    kit::Point fromQt(const QPointF& point) const {
        return {point.x() - m_mainScreen.left(), flipY(point.y())};
    }
    QPointF toQt(const kit::Point& point) const { return {point.x + m_mainScreen.left(), flipY(point.y)}; }

    // A rectangle's top edge in Qt becomes its top (maxY) edge here.
    kit::Rect fromQt(const QRectF& rect) const {
        return {{rect.x() - m_mainScreen.left(), flipY(rect.y() + rect.height())},
                {rect.width(), rect.height()}};
    }
    QRectF toQt(const kit::Rect& rect) const {
        return {rect.origin.x + m_mainScreen.left(), flipY(rect.maxY()), rect.size.width, rect.size.height};
    }

private:
    // The flip is its own inverse: the main screen's bottom edge in Qt is y 0 here.
    double flipY(double y) const { return m_mainScreen.top() + m_mainScreen.height() - y; }

    QRectF m_mainScreen;
};

} // namespace vumo::platform
