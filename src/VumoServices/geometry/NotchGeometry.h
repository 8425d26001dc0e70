#pragma once

#include "VumoKit/support/Geometry.h"

#include <cstdint>

namespace vumo::services {

// Where a screen's notch area lies and the screen facts its panel needs. Lengths in points, in global
// screen coordinates (origin at the bottom-left corner of the main screen, y upward).
struct NotchGeometry {
    std::uint32_t displayID = 0;
    kit::Rect screenFrame;
    bool hasHardwareNotch = false;
    kit::Size notchSize;
    kit::Point notchOrigin; // bottom-left corner of the notch area
    double menuBarHeight = 0;
    double backingScale = 1;
    std::int64_t maximumFramesPerSecond = 60;

    kit::Rect notchRect() const { return {notchOrigin, notchSize}; }
    double notchCenterX() const { return notchOrigin.x + notchSize.width / 2; }
    // The open drawer's header strip: the notch itself, or at least 30 points high on a screen without one.
    double openHeaderHeight() const {
        if (hasHardwareNotch) {
            return notchSize.height;
        }
        return notchSize.height <= 30 ? 30 : notchSize.height;
    }

    friend bool operator==(const NotchGeometry&, const NotchGeometry&) = default;
};

} // namespace vumo::services
