#pragma once

#include <QPainterPath>
#include <QRectF>

namespace vumo::ui {

// The outline of the panel under the notch: top corners flaring outward in concave curves, bottom
// corners rounded inward. Radii are stored as given and clamped against each rectangle drawn.
struct NotchShape {
    double topRadius;
    double bottomRadius;

    // Filled with the non-zero winding rule. y grows downward.
    QPainterPath path(const QRectF& rect) const;
};

} // namespace vumo::ui
