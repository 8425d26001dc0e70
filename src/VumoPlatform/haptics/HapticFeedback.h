#pragma once

namespace vumo::platform {

// A tap felt through the trackpad, for a notch that snaps into a new shape.
class HapticFeedback {
public:
    virtual ~HapticFeedback() = default;
    // The alignment pattern, performed now.
    virtual void performAlignment() = 0;
};

} // namespace vumo::platform
