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

    // `folderCount` of the `fileCount` dragged items are folders.
    static DropLanesContent from(const std::vector<kit::DropLane>& lanes, std::optional<int> hovered,
                                 qsizetype fileCount, qsizetype folderCount = 0);
    static bool isRoomy(std::size_t laneCount);
    // "1 file", otherwise "<n> files"; "1 folder" or "<n> folders" when every item is a folder, and
    // "<n> items" for a mix of both.
    static QString captionFor(qsizetype fileCount, qsizetype folderCount = 0);

    friend bool operator==(const DropLanesContent&, const DropLanesContent&) = default;
};

} // namespace vumo::app
