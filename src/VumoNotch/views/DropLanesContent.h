#pragma once

#include "VumoKit/lanes/DropLane.h"
#include "VumoNotch/views/DropLaneCell.h"

#include <QString>

#include <optional>
#include <vector>

namespace vumo::app {

// What the lanes of a drag over the notch draw: one cell per lane, left to right, the lane under the
// pointer lit, and the count of dragged files under them.
struct DropLanesContent {
    std::vector<DropLaneCell> cells;
    // One or two lanes get larger symbols and titles; three or more share the width in a compact cut.
    bool roomy = true;
    QString caption;

    static DropLanesContent from(const std::vector<kit::DropLane>& lanes, std::optional<int> hovered,
                                 qsizetype fileCount);
    static bool isRoomy(std::size_t laneCount);
    // "1 file", otherwise "<n> files".
    static QString captionFor(qsizetype fileCount);

    friend bool operator==(const DropLanesContent&, const DropLanesContent&) = default;
};

} // namespace vumo::app
