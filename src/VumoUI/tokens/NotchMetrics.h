#pragma once

#include "VumoKit/support/Geometry.h"

namespace vumo::ui {

// The sizes the notch is drawn at in each state, grown from the screen's notch: the camera cutout,
// or the synthetic notch of a screen without one. Pill widths come from ActivityMetrics.
struct NotchMetrics {
    kit::Size notch;
    // The open drawer's header strip: the notch, or taller on a screen whose notch is a sliver.
    double headerHeight = 0;
    double screenWidth = 0;

    kit::Size closed(bool hovering) const;
    kit::Size peek() const;
    double pillHeight() const;
    static double expandedPillHeight();
    // The resting now-playing row; hovered, its track lines and buttons hang below the header strip.
    kit::Size ambientMedia(bool hovering) const;
    kit::Size mediaCard() const;
    // As wide as the Desk's layout, within the screen, but never narrower than its header.
    kit::Size drawer(double layoutWidth, double bodyHeight) const;
    // The widest the Desk's layout may grow.
    double drawerLayoutWidth() const;
    kit::Size dropTarget() const;

    // The window canvas around a content size; a sliver of the notch's width when nothing is drawn.
    kit::Size canvas(kit::Size content) const;
    // The drawn outline: the content and the flares of its two top corners.
    static kit::Size surface(kit::Size content);
    // Left and right of the content inside the outline, for the user's content padding setting.
    static double contentPadding(bool open, double paddingSetting);
    // What a pill adds to its measured sides and the cutout: the content padding inside the body.
    static double pillChromePadding(double paddingSetting);
};

} // namespace vumo::ui
