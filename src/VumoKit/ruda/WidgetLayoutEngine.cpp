/*
 * Arranges widgets into a single row and edits their order. layout and move both begin with
 * normalise, so they work on a complete list without repeats whatever order was stored. layout
 * then walks that list once, clamping each enabled widget's cells and advancing a running right
 * edge. Nothing is kept between calls.
 */
#include "VumoKit/ruda/WidgetLayoutEngine.h"

#include <algorithm>

namespace vumo::kit {

// Media allows 4 to 8 cells, so 2 becomes 4 and 12 becomes 8.
int WidgetLayoutEngine::clampCells(int cells, WidgetID id) {
    return std::min(std::max(cells, minCells(id)), maxCells(id));
}

std::vector<WidgetID> WidgetLayoutEngine::normalise(const std::vector<WidgetID>& order) {
    std::vector<WidgetID> result;
    result.reserve(caseCount<WidgetID>());
    const auto add = [&](WidgetID id) {
        if (std::find(result.begin(), result.end(), id) == result.end()) {
            result.push_back(id);
        }
    };
    for (WidgetID id : order) {
        add(id);
    }
    for (WidgetID id : allCases<WidgetID>()) {
        add(id);
    }
    return result;
}

RudaLayout WidgetLayoutEngine::layout(const std::vector<WidgetID>& order, const std::set<WidgetID>& enabled,
                                      const WidgetCells& cells, double available) const {
    const double limit = std::min(maxWidth, available);
    RudaLayout result;
    double x = contentPadding;
    bool anyKept = false;
    for (WidgetID id : normalise(order)) {
        if (!enabled.contains(id)) {
            continue;
        }
        anyKept = true;
        const auto chosen = cells.find(id);
        const int n = clampCells(chosen == cells.end() ? defaultCells(id) : chosen->second, id);
        const double width = n * cellWidth;
        const bool placedAny = !result.placements.empty();
        const double left = placedAny ? x + gap : x;
        const double right = left + width;
        // The right padding must fit too. With limit 300, cells of 30, gap and padding 10, a first
        // widget of 5 cells ends at 160; another 5 would need 330 and overflows, but 2 cells need
        // 240 and fit.
        if (placedAny && right + contentPadding > limit) {
            result.overflow.push_back(id);
            continue;
        }
        result.placements.push_back({id, n, width, left});
        // Only a placed widget moves the edge, so an overflowing one leaves no hole.
        x = right;
    }
    // The cap applies when the first widget alone is wider than the limit.
    result.totalWidth = anyKept ? std::min(limit, x + contentPadding) : 0.0;
    return result;
}

std::vector<WidgetID> WidgetLayoutEngine::move(const std::vector<WidgetID>& order, int from, int to) {
    std::vector<WidgetID> result = normalise(order);
    const int count = static_cast<int>(result.size());
    if (from < 0 || from >= count) {
        return result;
    }
    const WidgetID moved = result[static_cast<std::size_t>(from)];
    result.erase(result.begin() + from);
    // After the erase the list holds count - 1 items, so that index means the end. Moving index 0
    // of A, B, C to 2 gives B, C, A.
    const int at = std::clamp(to, 0, count - 1);
    result.insert(result.begin() + at, moved);
    return result;
}

} // namespace vumo::kit
