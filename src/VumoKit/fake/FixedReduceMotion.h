/*
 * Answers the reduce-motion query from a public flag that can be changed between calls.
 */
#pragma once

#include "VumoKit/support/ReduceMotionSetting.h"

namespace vumo::kit {

class FixedReduceMotion final : public ReduceMotionSetting {
public:
    explicit FixedReduceMotion(bool on = false) : on(on) {}
    bool reduceMotion() const override { return on; }

    bool on;
};

} // namespace vumo::kit
