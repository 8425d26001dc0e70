#pragma once

#include "VumoUI/paint/Layer.h"

#include <string>

namespace vumo::ui {

// The small prop at the buddy's shoulder: a dark disc with a system symbol and a light rim.
struct MoodProp {
    static constexpr double diameter = 18;

    std::string symbol;

    // The disc at the origin (top-left).
    Layer layer(double scale) const;
};

} // namespace vumo::ui
