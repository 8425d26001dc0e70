/*
 * Tells clicks from drags by whether a press is still recorded, and picks the operation a drag
 * offers.
 */
#include "VumoNotch/desk/tray/TrayDragGesture.h"

#include <cmath>

namespace vumo::app {

bool TrayDragGesture::move(QPointF at, bool carriesItems) {
    if (!carriesItems) {
        return false;
    }
    // Moving 3 across and 4 down is a distance of 5 and starts the drag; exactly 4 does not.
    if (m_origin && std::hypot(at.x() - m_origin->x(), at.y() - m_origin->y()) <= threshold) {
        return false;
    }
    m_origin.reset();
    return true;
}

bool TrayDragGesture::release() {
    const bool click = m_origin.has_value();
    m_origin.reset();
    return click;
}

DragOperation trayDragOperation(bool copyByDefault, bool alt) {
    return copyByDefault != alt ? DragOperation::copy : DragOperation::move;
}

} // namespace vumo::app
