/*
 * Checks the arithmetic behind the open drawer's desk: the room beside the cutout, the share of
 * leftover width each widget gets, when the tray badge shows, and the cells that come out. The
 * first three are tested as static functions on bare values, the last through RudaContent::from,
 * whose cells and side zone must agree with them.
 */
#include "VumoNotch/desk/RudaContent.h"

#include <gtest/gtest.h>

#include <vector>

namespace vumo::app {
namespace {

using kit::RudaTab;
using kit::WidgetID;

std::vector<kit::WidgetPlacement> placements(const std::vector<double>& widths) {
    std::vector<kit::WidgetPlacement> list;
    for (const double width : widths) {
        list.push_back({WidgetID::media, 1, width, 0});
    }
    return list;
}

TEST(RudaContent, SideZoneIsTheRoomBesideTheCutoutAndNeverNegative) {
    struct Row {
        const char* name;
        double contentWidth, inset, notchWidth, expected;
    };
    // The room is (contentWidth - 2 * inset - notchWidth) / 2: 800 - 36 - 200 = 564 gives 282 a
    // side. The third row would come to -36 before halving and is held at 0.
    const Row rows[] = {
        {"wide drawer", 800, 18, 200, 282},
        {"exactly the cutout", 236, 18, 200, 0},
        {"narrower than the inset and the cutout", 200, 18, 200, 0},
        {"no cutout", 400, 18, 0, 182},
    };
    for (const Row& row : rows) {
        EXPECT_DOUBLE_EQ(RudaContent::sideZoneWidthFor(row.contentWidth, row.inset, row.notchWidth),
                         row.expected)
            << row.name;
    }
}

TEST(RudaContent, LeftoverWidthIsSharedEquallyAndNeverTakenAway) {
    struct Row {
        const char* name;
        std::vector<double> widths;
        double expected;
    };
    // 800 wide with an 18 pt inset leaves 764 for the widgets and their 22 pt gaps.
    const Row rows[] = {
        {"no widgets", {}, 0},
        {"one widget takes all that is left", {200}, 564},
        {"three share it", {100, 200, 150}, (764 - 450 - 44) / 3.0},
        {"a row that fills exactly", {371, 371}, 0},
        {"a row wider than the drawer", {500, 400}, 0},
    };
    // Three widgets have two gaps between them: 764 - 450 - 44 = 270, so 90 each. The overfull row
    // comes to 764 - 900 - 22 = -158 and gets 0, so its widgets keep their own widths.
    for (const Row& row : rows) {
        EXPECT_DOUBLE_EQ(RudaContent::extraWidthPerWidget(800, 18, placements(row.widths)), row.expected)
            << row.name;
    }
}

TEST(RudaContent, TrayBadgeShowsOnlyForItemsWhileTheDeskIsShown) {
    struct Row {
        bool hasItems;
        RudaTab shown;
        bool expected;
    };
    const Row rows[] = {
        {true, RudaTab::ruda, true},
        {true, RudaTab::tray, false},
        {false, RudaTab::ruda, false},
        {false, RudaTab::tray, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(RudaContent::trayBadgeVisible(row.hasItems, row.shown), row.expected)
            << row.hasItems << " " << kit::rawValue(row.shown);
    }
}

TEST(RudaContent, CellsAreWidenedInOrderWithADividerBeforeAllButTheFirst) {
    RudaContent::Inputs in;
    in.contentWidth = 800;
    in.inset = 18;
    in.notchWidth = 200;
    in.headerHeight = 32;
    in.placements = {
        {WidgetID::media, 4, 240, 0}, {WidgetID::todos, 3, 180, 262}, {WidgetID::weather, 2, 120, 464}};
    // 540 is the widgets' own width and 44 their two gaps, so each gains 180 / 3 = 60 and the
    // cells are 300, 240 and 180 wide. The share is a whole number, which lets the cells be
    // compared exactly.
    const double extra = (764 - 540 - 44) / 3.0;
    const RudaContent c = RudaContent::from(in);
    const std::vector<RudaCell> expected{
        {"media", 240 + extra, false}, {"todos", 180 + extra, true}, {"weather", 120 + extra, true}};
    EXPECT_EQ(c.cells, expected);
    EXPECT_DOUBLE_EQ(c.sideZoneWidth, 282);

    // A single widget draws no divider.
    in.placements.resize(1);
    EXPECT_FALSE(RudaContent::from(in).cells.at(0).divider);
}

} // namespace
} // namespace vumo::app
