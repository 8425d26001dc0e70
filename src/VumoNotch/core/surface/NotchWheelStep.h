#pragma once

#include <QPoint>

namespace vumo::app {

// One wheel or touchpad event over the notch, as the swipe recogniser takes it.
struct NotchWheelStep {
    // Points along each axis, positive where the user's own movement went: right and down (the wheel
    // turned towards the user, two fingers moving down), whichever way the system scrolls the page.
    double dx = 0;
    double dy = 0;
    // A mouse wheel's notch rather than a touchpad's glide.
    bool discrete = false;

    bool operator==(const NotchWheelStep&) const = default;

    // Qt's event: angleDelta in eighths of a degree (120 a notch, positive turning the wheel away or
    // to the left), pixelDelta from devices that report pixels, inverted when the system flipped
    // those signs (natural scrolling), fromTouchpad for a touchpad's event. A wheel's notch counts
    // as 10 points.
    static NotchWheelStep from(QPoint angleDelta, QPoint pixelDelta, bool inverted, bool fromTouchpad);
};

} // namespace vumo::app
