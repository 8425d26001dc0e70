#pragma once

#include "VumoPlatform/haptics/HapticFeedback.h"

namespace vumo::platform {

// Linux desktops offer no haptic trackpad feedback.
class NoHapticFeedback final : public HapticFeedback {
public:
    void performAlignment() override {}
};

} // namespace vumo::platform
