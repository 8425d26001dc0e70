#pragma once

#include "VumoUI/tokens/Vumo.h"

#include <QEasingCurve>
#include <QPointF>

namespace vumo::ui {

// A spring as a damped harmonic oscillator released from 0 towards 1 at rest: the one curve every
// spring of the design animates along.
class SpringCurve {
public:
    explicit SpringCurve(Spring spring);

    // Position at `seconds` after the start (1 is the target).
    double value(double seconds) const;
    // Seconds until the oscillation stays within 0.1 % of the target: its bound
    // e^(-ζω₀t) / √(1 - ζ²) reaching 0.001, t = ln(1000 / √(1 - ζ²)) / (ζω₀) (the square root
    // counted as 1 from critical damping on).
    double settleDuration() const;
    // The curve over its settle duration, for Qt's animations (progress 0…1 in and out).
    QEasingCurve easingCurve() const;

private:
    double velocity(double seconds) const;

    double m_omega;   // undamped angular frequency, 2π / response
    double m_damping; // damping fraction ζ
};

} // namespace vumo::ui
