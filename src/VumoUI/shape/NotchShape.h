#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QSizeF>

#include <vector>

namespace vumo::ui {

// One part of a drawn outline, shown from its own picture: the picture holds `source` of the
// outline's space, in whole device pixels, and is shown over `target`.
struct NotchShapePiece {
    QRectF source;
    QRectF target;
};

// The outline of the panel under the notch: top corners flaring outward in concave curves, bottom
// corners rounded inward. Radii are stored as given and clamped against each rectangle drawn.
struct NotchShape {
    double topRadius;
    double bottomRadius;

    // Filled with the non-zero winding rule. y grows downward.
    QPainterPath path(const QRectF& rect) const;

    // How to draw the outline over (0, 0, size), stroked `strokeWidth` wide, at `pixelRatio` device
    // pixels a unit, from pictures no larger than its ends: between its curves the outline is the
    // same in every column, so a picture of one column, stretched, draws the whole middle. Each end
    // is a whole number of device pixels wide and the pieces meet without gap or overlap; an outline
    // too narrow for three pieces is one, and one of no area none.
    std::vector<NotchShapePiece> pieces(QSizeF size, double strokeWidth, double pixelRatio) const;
};

} // namespace vumo::ui
