/*
 * Pairs a duration with a Qt easing curve: springs take both from SpringCurve, eases are one cubic
 * Bezier over the given seconds.
 */
#include "VumoUI/motion/MotionCurve.h"

#include "VumoUI/motion/SpringCurve.h"

namespace vumo::ui {

namespace {

QEasingCurve cubicBezier(QPointF first, QPointF second) {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The spline starts at (0, 0), so a single segment ending at (1, 1) spans the whole progress.
    curve.addCubicBezierSegment(first, second, QPointF(1, 1));
    return curve;
}

} // namespace

MotionCurve MotionCurve::spring(Spring spring) {
    const SpringCurve curve(spring);
    return {curve.settleDuration(), curve.easingCurve()};
}

MotionCurve MotionCurve::easeInOut(double duration) {
    return {duration, cubicBezier(QPointF(0.42, 0), QPointF(0.58, 1))};
}

MotionCurve MotionCurve::easeOut(double duration) {
    return {duration, cubicBezier(QPointF(0, 0), QPointF(0.58, 1))};
}

MotionCurve respectingReduceMotion(const MotionCurve& animation, const kit::ReduceMotionSetting& setting) {
    return setting.reduceMotion() ? MotionCurve::easeInOut(0.2) : animation;
}

} // namespace vumo::ui
