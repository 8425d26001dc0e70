/*
 * Checks the content of the drop lanes a drag is offered: the caption for what is dragged, the
 * roomy or compact layout, and one cell per lane. The first two are static functions tested on
 * their own, and DropLanesContent::from combines them with the lanes and the hovered index.
 */
#include "VumoNotch/views/DropLanesContent.h"

#include <gtest/gtest.h>

namespace vumo::app {
namespace {

using kit::DropLane;

TEST(DropLanesContent, CaptionCountsTheFilesOrFolders) {
    const struct {
        qsizetype items;
        qsizetype folders;
        // The noun depends on how many items are folders: none gives files, all gives folders and
        // a mix gives items. With nothing dragged both counts are 0, and the caption must still
        // say files.
        const char* text;
    } rows[] = {{0, 0, "0 files"},  {1, 0, "1 file"},    {2, 0, "2 files"}, {12, 0, "12 files"},
                {1, 1, "1 folder"}, {3, 3, "3 folders"}, {3, 1, "3 items"}};
    for (const auto& row : rows) {
        EXPECT_EQ(DropLanesContent::captionFor(row.items, row.folders), QString::fromUtf8(row.text))
            << row.items << " with " << row.folders << " folders";
    }
}

TEST(DropLanesContent, OneOrTwoLanesAreRoomyThreeOrMoreCompact) {
    const std::pair<std::size_t, bool> rows[] = {{1, true}, {2, true}, {3, false}, {5, false}};
    for (const auto& [count, roomy] : rows) {
        EXPECT_EQ(DropLanesContent::isRoomy(count), roomy) << count;
    }
}

TEST(DropLanesContent, CellsTellTheirKindAndOnlyTheHoveredOneIsLit) {
    const std::vector<DropLane> lanes{DropLane::shelf(), DropLane::airDrop(),
                                      DropLane::pipeline(kit::PipelineID::zip, "Pack", "archivebox")};
    struct Row {
        const char* name;
        std::optional<int> hovered;
        std::vector<bool> lit;
    };
    const Row rows[] = {
        {"nothing hovered", std::nullopt, {false, false, false}},
        {"the shelf", 0, {true, false, false}},
        {"the pipeline", 2, {false, false, true}},
        {"beyond the last lane", 3, {false, false, false}},
        {"before the first", -1, {false, false, false}},
    };
    for (const Row& row : rows) {
        // The 3 is the number of dragged items and only happens to match the number of lanes.
        const DropLanesContent c = DropLanesContent::from(lanes, row.hovered, 3);
        // The assertion stops the test on a wrong size, so the loop below cannot index past the
        // cells.
        ASSERT_EQ(c.cells.size(), 3u) << row.name;
        for (std::size_t i = 0; i < lanes.size(); ++i) {
            EXPECT_EQ(c.cells[i].lit, row.lit[i]) << row.name << " lane " << i;
        }
    }
    const DropLanesContent c = DropLanesContent::from(lanes, std::nullopt, 3);
    EXPECT_FALSE(c.roomy);
    EXPECT_EQ(c.caption, "3 files");
    // Cells keep the order of the lanes, and a pipeline's cell takes the name and symbol given to
    // its lane.
    const std::vector<DropLaneCell> expected{{"Files Tray", "tray.and.arrow.down.fill", "shelf", false},
                                             {"AirDrop", "dot.radiowaves.right", "airDrop", false},
                                             {"Pack", "archivebox", "pipeline", false}};
    EXPECT_EQ(c.cells, expected);
}

} // namespace
} // namespace vumo::app
