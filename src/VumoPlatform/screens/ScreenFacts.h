#pragma once

#include "VumoKit/support/Geometry.h"

#include <cstdint>
#include <optional>

namespace vumo::platform {

// What a screen tells about itself, in global screen coordinates (origin at the bottom-left corner of
// the main screen, y upward; see ScreenCoordinates).
struct ScreenFacts {
    std::uint32_t displayID = 0; // 0: the screen reports no display number
    kit::Rect frame;
    kit::Rect visibleFrame;      // the frame without the desktop's top bar and docks
    double safeAreaTopInset = 0; // greater than 0 only under a camera housing
    // The areas left and right of a camera housing, when the screen reports them.
    std::optional<kit::Rect> auxiliaryTopLeftArea;
    std::optional<kit::Rect> auxiliaryTopRightArea;
    double backingScaleFactor = 1;
    std::int64_t maximumFramesPerSecond = 60;

    friend bool operator==(const ScreenFacts&, const ScreenFacts&) = default;
};

} // namespace vumo::platform
