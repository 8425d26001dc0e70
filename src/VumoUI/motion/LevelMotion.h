#pragma once

#include "VumoKit/settings/HUDSpeed.h"
#include "VumoUI/motion/MotionCurve.h"

namespace vumo::ui {

// How a volume or brightness bar moves to a new level at the user's speed: smooth glides, fast
// catches up within a few frames, instant jumps (a duration of 0). Asked for less motion, every
// speed jumps.
MotionCurve levelMotion(kit::HUDSpeed speed, bool reduceMotion);

} // namespace vumo::ui
