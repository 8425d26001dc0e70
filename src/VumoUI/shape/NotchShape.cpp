#include "VumoUI/shape/NotchShape.h"

#include <algorithm>
#include <cmath>

namespace vumo::ui {

namespace {
// std::max/min would carry a NaN through; a radius that is not a number ends as 0.
double atLeastZero(double value) {
    return value > 0 ? value : 0;
}

struct Radii {
    double top;
    double bottom;
};

// The radii that fit a w × h rectangle: the flares within the half width and the height, the bottom
// corners within what the flares leave.
Radii fitted(const NotchShape& shape, double w, double h) {
    double t = std::min(shape.topRadius, w / 2);
    t = atLeastZero(std::min(t, h));
    double b = std::min(shape.bottomRadius, w / 2 - t);
    b = atLeastZero(std::min(b, h - t));
    return {t, b};
}
} // namespace

QPainterPath NotchShape::path(const QRectF& rect) const {
    const double w = rect.width();
    const double h = rect.height();
    const auto [t, b] = fitted(*this, w, h);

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

std::vector<NotchShapePiece> NotchShape::pieces(QSizeF size, double strokeWidth, double pixelRatio) const {
    const double w = size.width();
    const double h = size.height();
    const double ratio = pixelRatio > 0 ? pixelRatio : 1;
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h)) {
        return {};
    }
    const double height = std::ceil(h * ratio) / ratio;
    const auto [t, b] = fitted(*this, w, h);
    // An end reaches past its curves by the stroke, and a pixel more, so that the column that stands
    // for the middle lies where every column is alike.
    const double end = (std::ceil((t + b + atLeastZero(strokeWidth)) * ratio) + 1) / ratio;
    const double pixel = 1 / ratio;
    if (w - 2 * end < pixel) {
        const QRectF whole(0, 0, std::ceil(w * ratio) / ratio, height);
        return {{whole, whole}};
    }
    const QRectF left(0, 0, end, height);
    const QRectF right(w - end, 0, end, height);
    return {{left, left},
            {QRectF(end - pixel, 0, pixel, height), QRectF(end, 0, w - 2 * end, height)},
            {right, right}};
}

} // namespace vumo::ui
