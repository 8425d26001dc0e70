#include "VumoUI/shape/NotchShape.h"

#include <algorithm>

namespace vumo::ui {

namespace {
// std::max/min would carry a NaN through; a radius that is not a number ends as 0.
double atLeastZero(double value) {
    return value > 0 ? value : 0;
}
} // namespace

QPainterPath NotchShape::path(const QRectF& rect) const {
    const double w = rect.width();
    const double h = rect.height();
    double t = std::min(topRadius, w / 2);
    t = atLeastZero(std::min(t, h));
    double b = std::min(bottomRadius, w / 2 - t);
    b = atLeastZero(std::min(b, h - t));

    const double minX = rect.left();
    const double maxX = rect.right();
    const double minY = rect.top();
    const double maxY = rect.bottom();

    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.moveTo(minX, minY);
    path.quadTo(minX + t, minY, minX + t, minY + t);
    path.lineTo(minX + t, maxY - b);
    path.quadTo(minX + t, maxY, minX + t + b, maxY);
    path.lineTo(maxX - t - b, maxY);
    path.quadTo(maxX - t, maxY, maxX - t, maxY - b);
    path.lineTo(maxX - t, minY + t);
    path.quadTo(maxX - t, minY, maxX, minY);
    path.closeSubpath();
    return path;
}

} // namespace vumo::ui
