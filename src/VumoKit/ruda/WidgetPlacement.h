#pragma once

#include "VumoKit/ruda/WidgetID.h"

namespace vumo::kit {

// One widget of a laid-out Desk row.
struct WidgetPlacement {
    WidgetID id;
    int cells = 0;    // clamped width in cells
    double width = 0; // points
    double x = 0;     // points from the row's left edge to the widget's left edge

    friend bool operator==(const WidgetPlacement&, const WidgetPlacement&) = default;
};

} // namespace vumo::kit
