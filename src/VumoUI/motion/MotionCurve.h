#pragma once

#include "VumoKit/support/ReduceMotionSetting.h"
#include "VumoUI/tokens/Vumo.h"

#include <QEasingCurve>
#include <QPointF>

namespace vumo::ui {

// What an animation runs for and along: a spring settles over its own duration, an ease over the
// one it is given.
struct MotionCurve {
    double duration; // seconds
    QEasingCurve easing;

    static MotionCurve spring(Spring spring);
    static MotionCurve easeInOut(double duration);
    static MotionCurve easeOut(double duration);
};

// The animation unchanged, or a 0.2 s ease-in-ease-out when the desktop asks for less motion.
MotionCurve respectingReduceMotion(const MotionCurve& animation, const kit::ReduceMotionSetting& setting);

} // namespace vumo::ui
