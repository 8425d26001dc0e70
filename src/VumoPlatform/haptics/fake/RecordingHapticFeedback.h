#pragma once

#include "VumoPlatform/haptics/HapticFeedback.h"

namespace vumo::platform {

// Counts the taps it was asked for.
class RecordingHapticFeedback final : public HapticFeedback {
public:
    void performAlignment() override { ++alignments; }
    int alignments = 0;
};

} // namespace vumo::platform
