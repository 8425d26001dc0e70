/*
 * Answers the reduce-motion question from a public flag that can be flipped between calls.
 */
#pragma once

#include "VumoUI/motion/ReduceMotionSetting.h"

namespace vumo::ui {

class FixedReduceMotion final : public ReduceMotionSetting {
public:
    explicit FixedReduceMotion(bool on = false) : on(on) {}
    bool reduceMotion() const override { return on; }

    bool on;
};

} // namespace vumo::ui
