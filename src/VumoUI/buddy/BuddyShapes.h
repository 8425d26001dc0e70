#pragma once

#include <QPainterPath>
#include <QRectF>

namespace vumo::ui {

// The vector shapes the buddy characters are made of, each drawn in the rectangle it is given
// (y grows downward). Filled shapes use the non-zero winding rule.

// Eight curved legs, open strokes; curl 0 is relaxed, 1 curled in.
struct SpiderLegs {
    double curl = 0;
    QPainterPath path(const QRectF& rect) const;
};

// Helmet, torso, arms and legs in one filled outline; wave 0 has the arm down, 1 raised.
struct AstronautSuit {
    double wave = 0;
    QPainterPath path(const QRectF& rect) const;
};

// Paws, arms, ears, head, body and tail in one filled outline.
struct CatSilhouette {
    QPainterPath path(const QRectF& rect) const;
};

// An arc bulging downward: a mouth, or a closed eye.
struct Smile {
    QPainterPath path(const QRectF& rect) const;
};

// Apex up.
struct Triangle {
    QPainterPath path(const QRectF& rect) const;
};

// Four whisker strokes.
struct Whiskers {
    QPainterPath path(const QRectF& rect) const;
};

} // namespace vumo::ui
