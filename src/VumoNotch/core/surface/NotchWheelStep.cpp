#include "VumoNotch/core/surface/NotchWheelStep.h"

#include <QPointF>

namespace vumo::app {

NotchWheelStep NotchWheelStep::from(QPoint angleDelta, QPoint pixelDelta, bool inverted, bool fromTouchpad) {
    const QPointF scrolled = !pixelDelta.isNull() ? QPointF(pixelDelta) : QPointF(angleDelta) / 120.0 * 10.0;
    // Qt's signs say where the page goes: the wheel turned away scrolls up, and natural scrolling
    // flips that. The user's movement is the other way round, unless the system already flipped it.
    const QPointF moved = inverted ? scrolled : -scrolled;
    return {moved.x(), moved.y(), !fromTouchpad && pixelDelta.isNull()};
}

} // namespace vumo::app
