/*
 * Builds the outlines that the characters are painted from. Legs, smile and whiskers are open
 * lines for a pen, while the suit and the cat are assembled from overlapping pieces into one path
 * for a brush. Those pieces go through addPiece or addCrossingPiece, which turn them the same way
 * round so that the winding fill leaves no holes. Legs, suit and cat take only their position from
 * the rectangle and keep fixed dimensions; Smile and Triangle stretch with it.
 */
#include "VumoUI/buddy/BuddyShapes.h"

#include <QPainterPathStroker>

#include <algorithm>
#include <array>

namespace vumo::ui {

namespace {

QPainterPath windingPath() {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    return path;
}

// The outline of a stroke with round caps and joins, as a filled path.
QPainterPath strokeOutline(const QPainterPath& stroke, double width) {
    // Turning a line into a filled outline lets arms and legs join the same path as the solid
    // pieces and be painted without a pen.
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setMiterLimit(10);
    QPainterPath outline = stroker.createStroke(stroke);
    outline.setFillRule(Qt::WindingFill);
    return outline;
}

// Adds a piece turned to run the same way round as every other, so that where pieces overlap
// their windings add up instead of cancelling out (a mirrored ear or a stroke's outline may run
// the other way round).
double signedArea(const QPolygonF& polygon) {
    // The shoelace sum gives twice the area, and callers use only its sign: with y growing
    // downward, positive means clockwise on screen. The unit square (0,0), (1,0), (1,1), (0,1)
    // gives +2, and the same points in reverse give -2. The modulo joins the last point to the
    // first, so an open polygon counts as closed.
    double area = 0;
    for (qsizetype i = 0; i < polygon.size(); ++i) {
        const QPointF a = polygon[i];
        const QPointF b = polygon[(i + 1) % polygon.size()];
        area += a.x() * b.y() - b.x() * a.y();
    }
    return area;
}

void addPiece(QPainterPath& path, const QPainterPath& piece) {
    double area = 0;
    for (const QPolygonF& polygon : piece.toSubpathPolygons()) {
        area += signedArea(polygon);
    }
    // The piece is reversed as a whole, by the sum over its subpaths, so subpaths that run against
    // each other keep doing so.
    path.addPath(area < 0 ? piece.toReversed() : piece);
}

// A piece whose outline crosses itself: laid flat into simple outlines, each turned the same way.
void addCrossingPiece(QPainterPath& path, const QPainterPath& piece) {
    // Each simple outline is judged by its own area, because loops running opposite ways could not
    // be put right by one reversal of the whole piece. The loop variable is a copy so that it can
    // be reversed.
    for (QPolygonF polygon : piece.simplified().toSubpathPolygons()) {
        if (signedArea(polygon) < 0) {
            std::reverse(polygon.begin(), polygon.end());
        }
        path.addPolygon(polygon);
        path.closeSubpath();
    }
}

QPainterPath ellipse(const QRectF& rect) {
    QPainterPath path = windingPath();
    path.addEllipse(rect);
    return path;
}

QPainterPath roundedRect(const QRectF& rect, double radius) {
    QPainterPath path = windingPath();
    path.addRoundedRect(rect, radius, radius);
    return path;
}

} // namespace

QPainterPath SpiderLegs::path(const QRectF& rect) const {
    const double c = curl;
    // Curling shortens the reach by up to 28 percent and lifts knees and feet, while the starting
    // points on the body stay put. The top leg's reach goes from 18 to 12.96 and its foot from h +
    // 3 to h - 6.
    const double k = 1 - 0.28 * c;
    const double midX = rect.center().x();
    const double h = rect.center().y() - 3;
    struct Leg {
        double reach, startY, kneeY, kneeControlY, footY, footControlY;
    };
    const std::array<Leg, 4> legs{{
        {18 * k, h - 4, h - 7 - 6 * c, h - 11, h + 3 - 9 * c, h - 2 - 6 * c},
        {21 * k, h, h - 2 - 6 * c, h - 7, h + 12 - 9 * c, h + 3 - 6 * c},
        {21 * k, h + 4, h + 4 - 6 * c, h - 3, h + 19 - 9 * c, h + 9 - 6 * c},
        {17 * k, h + 8, h + 9 - 6 * c, h + 1, h + 22 - 9 * c, h + 14 - 6 * c},
    }};
    QPainterPath path;
    for (const double s : {-1.0, 1.0}) {
        for (const Leg& leg : legs) {
            const double r = leg.reach;
            path.moveTo(midX + 7 * s, leg.startY);
            // The first curve runs out to the knee; the second bows 2.5 beyond it and comes back
            // to a foot 4 nearer the body.
            path.quadTo(midX + 0.75 * r * s, leg.kneeControlY, midX + r * s, leg.kneeY);
            path.quadTo(midX + (r + 2.5) * s, leg.footControlY, midX + (r - 4) * s, leg.footY);
        }
    }
    return path;
}

QPainterPath AstronautSuit::path(const QRectF& rect) const {
    const double w = wave;
    const double midX = rect.center().x();
    const double top = rect.top();
    QPainterPath limbs;
    limbs.moveTo(midX - 10, top + 32);
    limbs.quadTo(midX - 23, top + 32, midX - 23, top + 45);
    limbs.moveTo(midX + 10, top + 32);
    // At wave 0 this arm mirrors the other, its hand at (23, 45) from the top centre. At wave 1
    // the hand is at (25, 19), beside the helmet.
    limbs.quadTo(midX + 23, top + 32 - 12 * w, midX + 23 + 2 * w, top + 45 - 26 * w);
    limbs.moveTo(midX - 5, top + 51);
    limbs.quadTo(midX - 12, top + 56, midX - 13, top + 61);
    limbs.moveTo(midX + 5, top + 51);
    limbs.quadTo(midX + 13, top + 55, midX + 14, top + 60);

    QPainterPath path = windingPath();
    addPiece(path, ellipse(QRectF(midX - 15, top, 30, 30)));
    addPiece(path, roundedRect(QRectF(midX - 13, top + 27, 26, 20), 7));
    addPiece(path, roundedRect(QRectF(midX - 11, top + 27, 22, 26), 8));
    // The limbs start inside the torso pieces, which hide their inner caps. The stroke adds 3.25
    // on each side, so a hand at 23 reaches 26.25, just past the 50-wide frame's half width of 25.
    addPiece(path, strokeOutline(limbs, 6.5));
    return path;
}

QPainterPath CatSilhouette::path(const QRectF& rect) const {
    const double midX = rect.center().x();
    const double top = rect.top();
    QPainterPath path = windingPath();
    for (const double s : {-1.0, 1.0}) {
        QPainterPath arm;
        arm.moveTo(midX + 20 * s, top + 6);
        arm.lineTo(midX + 13 * s, top + 33);
        addPiece(path, strokeOutline(arm, 7));
        addPiece(path, roundedRect(QRectF(s < 0 ? midX - 26.5 : midX + 13.5, top, 13, 11), 5.5));
    }
    for (const double s : {-1.0, 1.0}) {
        QPainterPath ear = windingPath();
        ear.moveTo(midX + 17 * s, top + 30);
        ear.lineTo(midX + 15 * s, top + 11);
        ear.lineTo(midX + 3 * s, top + 22);
        ear.closeSubpath();
        // The two ears are mirror images and so run opposite ways round; addPiece evens that out
        // before they overlap the head.
        addPiece(path, ear);
    }
    addPiece(path, ellipse(QRectF(midX - 18, top + 17, 36, 31)));
    addPiece(path, ellipse(QRectF(midX - 13, top + 42, 26, 30)));
    QPainterPath tail = windingPath();
    tail.moveTo(midX + 4, top + 58);
    tail.cubicTo(midX + 24, top + 76, midX + 31, top + 56, midX + 28, top + 40);
    tail.cubicTo(midX + 24, top + 52, midX + 19, top + 68, midX + 7, top + 68);
    tail.closeSubpath();
    addCrossingPiece(path, tail);
    return path;
}

QPainterPath Smile::path(const QRectF& rect) const {
    QPainterPath path;
    path.moveTo(rect.left(), rect.top());
    // A quadratic curve's middle lies halfway between its end height and its control point. With
    // the top at 0 that is exactly the rectangle's bottom: for a height of 3 the control point is
    // at 6 and the arc reaches 3. Callers therefore move the painter and pass a rectangle starting
    // at 0.
    path.quadTo(rect.center().x(), 2 * rect.bottom(), rect.right(), rect.top());
    return path;
}

QPainterPath Triangle::path(const QRectF& rect) const {
    QPainterPath path = windingPath();
    path.moveTo(rect.center().x(), rect.top());
    path.lineTo(rect.right(), rect.bottom());
    path.lineTo(rect.left(), rect.bottom());
    path.closeSubpath();
    return path;
}

QPainterPath Whiskers::path(const QRectF& rect) const {
    const double midX = rect.center().x();
    const double midY = rect.center().y();
    const double half = rect.width() / 2;
    QPainterPath path;
    for (const double s : {-1.0, 1.0}) {
        // Starting 8 from the centre leaves a gap of 16 for the nose; the rectangle's width sets
        // only the outer ends.
        path.moveTo(midX + 8 * s, midY - 1.5);
        path.lineTo(midX + half * s, midY - 3.5);
        path.moveTo(midX + 8 * s, midY + 1.5);
        path.lineTo(midX + half * s, midY + 2.5);
    }
    return path;
}

} // namespace vumo::ui
