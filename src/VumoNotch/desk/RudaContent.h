#pragma once

#include "VumoKit/activity/RudaTab.h"
#include "VumoKit/ruda/WidgetPlacement.h"
#include "VumoNotch/desk/RudaCell.h"

#include <vector>

namespace vumo::app {

// What the open drawer draws around its widgets: the tab shown, the header's height and the two
// zones beside the camera cutout, the Desk row's cells, and the Tray button's badge.
struct RudaContent {
    struct Inputs {
        kit::RudaTab tab = kit::RudaTab::ruda;
        double contentWidth = 0; // the open notch's content width
        double notchWidth = 0;   // the camera cutout
        double headerHeight = 0;
        double inset = 0; // left and right of everything in the drawer
        std::vector<kit::WidgetPlacement> placements;
        bool hasTrayItems = false;
        bool hasTrayStore = false;
    };

    kit::RudaTab tab = kit::RudaTab::ruda;
    double headerHeight = 0;
    double sideZoneWidth = 0;
    double notchWidth = 0;
    double inset = 0;
    std::vector<RudaCell> cells;
    bool badgeVisible = false;
    // Without a tray store the Tray tab shows nothing under the header.
    bool trayAvailable = false;

    static RudaContent from(const Inputs& inputs);

    // The room beside the cutout on either side, inside the inset; never negative.
    static double sideZoneWidthFor(double contentWidth, double inset, double notchWidth);
    // The inner width the placements and their gaps leave over, shared equally among them; never
    // negative, so a row wider than the drawer keeps its widths.
    static double extraWidthPerWidget(double contentWidth, double inset,
                                      const std::vector<kit::WidgetPlacement>& placements);
    // The Tray button tells of items only while the Tray itself is not shown.
    static bool trayBadgeVisible(bool hasTrayItems, kit::RudaTab shown);

    friend bool operator==(const RudaContent&, const RudaContent&) = default;
};

} // namespace vumo::app
