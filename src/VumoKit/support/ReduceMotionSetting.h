#pragma once

namespace vumo::kit {

// The desktop's request for less motion, read afresh at every call.
class ReduceMotionSetting {
public:
    virtual ~ReduceMotionSetting() = default;
    virtual bool reduceMotion() const = 0;
};

} // namespace vumo::kit
