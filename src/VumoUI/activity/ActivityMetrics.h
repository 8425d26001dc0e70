#pragma once

#include "VumoKit/activity/ActivityPayload.h"
#include "VumoUI/text/TextMeasurer.h"

#include <optional>
#include <string>
#include <string_view>

namespace vumo::ui {

// How wide an activity pill must be: its leading side (glyph, title, subtitle) left of the cutout
// and its trailing accessory right of it, both sides as wide as the wider one. Text is measured
// afresh at every call.
class ActivityMetrics {
public:
    explicit ActivityMetrics(const TextMeasurer& measurer) : m_measurer(measurer) {}

    // One-line width in the default design, rounded up to a whole point.
    double measure(std::string_view text, double size, QFont::Weight weight) const;
    double leadingWidth(const kit::ActivityPayload& payload, bool expanded) const;
    double trailingWidth(const kit::ActivityTrailing& trailing) const;
    double width(const kit::ActivityPayload& payload, bool expanded, double cutoutWidth,
                 double chromePadding) const;

    static bool showsTransport(const kit::ActivityPayload& payload, bool expanded);
    static double mirroredStripHeight(bool expanded);
    // The side of a pill's album-art square.
    static double artworkSide(bool expanded);

private:
    double measureOptional(const std::optional<std::string>& text, double size, QFont::Weight weight) const;

    const TextMeasurer& m_measurer;
};

} // namespace vumo::ui
