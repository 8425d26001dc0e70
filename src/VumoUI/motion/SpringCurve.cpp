#include "VumoUI/motion/SpringCurve.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vumo::ui {

namespace {
// Qt 6.4 keeps the pieces of a spline easing curve in room for ten and writes past it for more,
// corrupting the heap the first time the curve is evaluated.
constexpr int easingSegments = 10;
constexpr double knotSpacing = 1.4;
constexpr double settleTolerance = 0.001;
} // namespace

SpringCurve::SpringCurve(Spring spring)
    : m_omega(2 * std::numbers::pi / std::max(spring.response, 1e-6)),
      m_damping(std::max(spring.dampingFraction, 1e-6)) {}

double SpringCurve::value(double t) const {
    const double decay = std::exp(-m_damping * m_omega * t);
    if (m_damping < 1) {
        const double omegaD = m_omega * std::sqrt(1 - m_damping * m_damping);
        return 1 - decay * (std::cos(omegaD * t) + m_damping * m_omega / omegaD * std::sin(omegaD * t));
    }
    if (m_damping == 1) {
        return 1 - decay * (1 + m_omega * t);
    }
    const double root = m_omega * std::sqrt(m_damping * m_damping - 1);
    return 1 - decay * (std::cosh(root * t) + m_damping * m_omega / root * std::sinh(root * t));
}

double SpringCurve::velocity(double t) const {
    const double decay = std::exp(-m_damping * m_omega * t);
    if (m_damping < 1) {
        const double omegaD = m_omega * std::sqrt(1 - m_damping * m_damping);
        return decay * m_omega * m_omega / omegaD * std::sin(omegaD * t);
    }
    if (m_damping == 1) {
        return decay * m_omega * m_omega * t;
    }
    const double root = m_omega * std::sqrt(m_damping * m_damping - 1);
    return decay * m_omega * m_omega / root * std::sinh(root * t);
}

double SpringCurve::settleDuration() const {
    const double amplitude = m_damping < 1 ? std::sqrt(1 - m_damping * m_damping) : 1.0;
    return std::log(1 / (settleTolerance * amplitude)) / (m_damping * m_omega);
}

QEasingCurve SpringCurve::easingCurve() const {
    // Cubic Hermite pieces through the oscillator: each segment's control points follow the slope
    // at its ends, so the spline keeps the overshoot and the curve's speed. With few pieces, they are
    // shorter at the start, where the spring bends most.
    const double total = settleDuration();
    QEasingCurve curve(QEasingCurve::BezierSpline);
    const auto knot = [](int i) { return std::pow(static_cast<double>(i) / easingSegments, knotSpacing); };
    for (int i = 0; i < easingSegments; ++i) {
        const double u0 = knot(i);
        const double u1 = i + 1 == easingSegments ? 1.0 : knot(i + 1);
        const double step = u1 - u0;
        const double y0 = value(u0 * total);
        const double y1 = i + 1 == easingSegments ? 1.0 : value(u1 * total);
        const double slope0 = velocity(u0 * total) * total;
        const double slope1 = i + 1 == easingSegments ? 0.0 : velocity(u1 * total) * total;
        curve.addCubicBezierSegment(QPointF(u0 + step / 3, y0 + slope0 * step / 3),
                                    QPointF(u1 - step / 3, y1 - slope1 * step / 3), QPointF(u1, y1));
    }
    return curve;
}

} // namespace vumo::ui
