#pragma once

#include "VumoKit/buddy/NotchBuddySide.h"
#include "VumoKit/support/Geometry.h"

namespace vumo::kit {

// Size and place of the buddy's panel under the notch, in screen coordinates (origin bottom left,
// y upward).
struct NotchBuddyLayout {
    static constexpr double width = 132;
    static constexpr double height = 132;
    static constexpr double signWidth = 236;  // while a sign is shown
    static constexpr double signHeight = 208; // while a sign is shown
    static constexpr double overlap = 10;     // how far the panel's top reaches up into the notch
    static constexpr double inset = 26;       // tie point from the notch's end, left and right

    // Centred under the tie point and kept on the screen horizontally; on a screen narrower than
    // the panel it overhangs on the left. No vertical clamp.
    static Rect frame(const Rect& notch, const Rect& screen, NotchBuddySide side, bool expanded);

    // The tie point's x from the left edge of `frame`, held inside the panel.
    static double anchorX(const Rect& frame, const Rect& notch, NotchBuddySide side);
};

} // namespace vumo::kit
