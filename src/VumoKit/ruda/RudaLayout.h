#pragma once

#include "VumoKit/ruda/WidgetID.h"
#include "VumoKit/ruda/WidgetPlacement.h"

#include <vector>

namespace vumo::kit {

// A laid-out Desk row: what was placed, how wide the row is, and what did not fit.
struct RudaLayout {
    std::vector<WidgetPlacement> placements; // left to right
    double totalWidth = 0;                   // points, padding included
    std::vector<WidgetID> overflow;          // enabled but not placed, in order

    bool isEmpty() const { return placements.empty(); }

    friend bool operator==(const RudaLayout&, const RudaLayout&) = default;
};

} // namespace vumo::kit
