#pragma once

#include "VumoKit/settings/MediaBarStyle.h"

#include <QColor>

#include <optional>

namespace vumo::app {

// The paint of the media widget's progress fill: a plain colour, or a gradient from the leading to
// the trailing end of the fill itself.
struct MediaBarFill {
    QColor leading;
    QColor trailing;

    bool isGradient() const { return leading != trailing; }

    // The accent while a drag shows its own position, else the style's paint; `tint` is the album
    // art's accent colour, and without one every style falls back to the plain stone.
    static MediaBarFill of(bool scrubbing, kit::MediaBarStyle style, const std::optional<QColor>& tint);

    friend bool operator==(const MediaBarFill&, const MediaBarFill&) = default;
};

} // namespace vumo::app
