/*
 * Picks a bar's motion curve; reduced motion is tested first so that it overrides the speed, and
 * instant ends in the same zero-length curve.
 */
#include "VumoUI/motion/LevelMotion.h"

namespace vumo::ui {

MotionCurve levelMotion(kit::HUDSpeed speed, bool reduceMotion) {
    if (reduceMotion) {
        return {0, QEasingCurve(QEasingCurve::Linear)};
    }
    switch (speed) {
    case kit::HUDSpeed::smooth:
        return MotionCurve::easeInOut(0.45);
    case kit::HUDSpeed::fast:
        return MotionCurve::easeOut(0.15);
    case kit::HUDSpeed::instant:
        break;
    }
    return {0, QEasingCurve(QEasingCurve::Linear)};
}

} // namespace vumo::ui
