/*
 * Builds the values the lane views draw from a drag's lanes, hovered index and item counts. It
 * keeps no state: from() derives everything anew on each call, so two results can be compared to
 * see what changed.
 */
#include "VumoNotch/views/DropLanesContent.h"

#include "VumoPlatform/support/QtText.h"

namespace vumo::app {

namespace {

QString kindName(kit::DropLane::Kind kind) {
    switch (kind) {
    case kit::DropLane::Kind::shelf:
        return QStringLiteral("shelf");
    case kit::DropLane::Kind::airDrop:
        return QStringLiteral("airDrop");
    case kit::DropLane::Kind::pipeline:
        break;
    }
    return QStringLiteral("pipeline");
}

} // namespace

DropLanesContent DropLanesContent::from(const std::vector<kit::DropLane>& lanes, std::optional<int> hovered,
                                        qsizetype fileCount, qsizetype folderCount) {
    DropLanesContent c;
    c.roomy = isRoomy(lanes.size());
    c.caption = captionFor(fileCount, folderCount);
    c.cells.reserve(lanes.size());
    for (std::size_t i = 0; i < lanes.size(); ++i) {
        const kit::DropLane& lane = lanes[i];
        // The values follow the field order of DropLaneCell. An empty `hovered` equals no index,
        // so no cell is lit.
        c.cells.push_back({platform::toQString(lane.displayName()), platform::toQString(lane.symbol()),
                           kindName(lane.kind()), hovered == static_cast<int>(i)});
    }
    return c;
}

bool DropLanesContent::isRoomy(std::size_t laneCount) {
    return laneCount <= 2;
}

QString DropLanesContent::captionFor(qsizetype fileCount, qsizetype folderCount) {
    // Folders are included in `fileCount`: 3 items with 3 folders give "3 folders", 3 with 1 give
    // "3 items".
    if (folderCount > 0 && folderCount == fileCount) {
        return folderCount == 1 ? QStringLiteral("1 folder") : QStringLiteral("%1 folders").arg(folderCount);
    }
    if (folderCount > 0) {
        return QStringLiteral("%1 items").arg(fileCount);
    }
    return fileCount == 1 ? QStringLiteral("1 file") : QStringLiteral("%1 files").arg(fileCount);
}

} // namespace vumo::app
