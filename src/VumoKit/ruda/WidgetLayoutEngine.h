#pragma once

#include "VumoKit/ruda/RudaLayout.h"
#include "VumoKit/ruda/WidgetID.h"

#include <map>
#include <set>
#include <vector>

namespace vumo::kit {

// The user's chosen widths in cells; a widget without an entry takes its default width.
using WidgetCells = std::map<WidgetID, int>;

// Packs the Desk's enabled widgets into one row, left to right in the user's order.
struct WidgetLayoutEngine {
    double cellWidth = 0;      // points per cell
    double gap = 0;            // points between two neighbouring widgets
    double contentPadding = 0; // points before the first and after the last widget
    double maxWidth = 0;       // the widest row allowed

    // Raises the count to the widget's minimum, then lowers it to its maximum.
    static int clampCells(int cells, WidgetID id);

    // Every widget exactly once: the given order without repeats, then the missing widgets in
    // declaration order.
    static std::vector<WidgetID> normalise(const std::vector<WidgetID>& order);

    // First fit in the user's order: a widget that does not fit goes to the overflow, and later,
    // narrower widgets are still tried. The first widget is always placed.
    RudaLayout layout(const std::vector<WidgetID>& order, const std::set<WidgetID>& enabled,
                      const WidgetCells& cells, double available) const;

    // Moves the widget at `from` of the normalised order so that it ends at index `to`. An
    // out-of-range `from` changes nothing; `to` is clamped to the list.
    static std::vector<WidgetID> move(const std::vector<WidgetID>& order, int from, int to);
};

} // namespace vumo::kit
