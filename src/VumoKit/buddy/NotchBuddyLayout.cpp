/*
 * Places the buddy's panel from a tie point on the notch, then reports where that point falls
 * inside the panel, which matters once clamping has shifted the panel sideways.
 */
#include "VumoKit/buddy/NotchBuddyLayout.h"

#include <algorithm>

namespace vumo::kit {

namespace {

double tiePoint(const Rect& notch, NotchBuddySide side) {
    switch (side) {
    case NotchBuddySide::left:
        return notch.minX() + NotchBuddyLayout::inset;
    case NotchBuddySide::center:
        return notch.midX();
    case NotchBuddySide::right:
        return notch.maxX() - NotchBuddyLayout::inset;
    }
    return notch.midX();
}

} // namespace

Rect NotchBuddyLayout::frame(const Rect& notch, const Rect& screen, NotchBuddySide side, bool expanded) {
    const double w = expanded ? signWidth : width;
    const double h = expanded ? signHeight : height;
    double x = tiePoint(notch, side) - w / 2;
    if (x <= screen.minX()) {
        x = screen.minX();
    }
    // Runs last, so the right edge wins: a 236-wide sign on a screen from 0 to 200 ends at x =
    // -36.
    if (screen.maxX() - w < x) {
        x = screen.maxX() - w;
    }
    return Rect{{x, notch.minY() + overlap - h}, {w, h}};
}

double NotchBuddyLayout::anchorX(const Rect& frame, const Rect& notch, NotchBuddySide side) {
    const double d = std::max(tiePoint(notch, side) - frame.minX(), 0.0);
    return std::min(d, frame.width());
}

} // namespace vumo::kit
