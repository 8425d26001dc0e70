/*
 * Computes the drawer's geometry and flags from plain inputs, without touching any service. from()
 * copies what needs no work and leaves the sums to the static helpers, which can be called alone.
 */
#include "VumoNotch/desk/RudaContent.h"

#include "VumoPlatform/support/QtText.h"
#include "VumoUI/tokens/Vumo.h"

#include <algorithm>

namespace vumo::app {

RudaContent RudaContent::from(const Inputs& in) {
    RudaContent c;
    c.tab = in.tab;
    c.headerHeight = in.headerHeight;
    c.sideZoneWidth = sideZoneWidthFor(in.contentWidth, in.inset, in.notchWidth);
    c.notchWidth = in.notchWidth;
    c.inset = in.inset;
    const double extra = extraWidthPerWidget(in.contentWidth, in.inset, in.placements);
    c.cells.reserve(in.placements.size());
    for (const kit::WidgetPlacement& placement : in.placements) {
        // The divider flag is read before the cell is added, so the first cell gets none and later
        // ones do.
        c.cells.push_back(
            {platform::toQString(kit::rawValue(placement.id)), placement.width + extra, !c.cells.empty()});
    }
    c.badgeVisible = trayBadgeVisible(in.hasTrayItems, in.tab);
    c.trayAvailable = in.hasTrayStore;
    return c;
}

double RudaContent::sideZoneWidthFor(double contentWidth, double inset, double notchWidth) {
    // For a content width of 600, an inset of 20 and a cutout of 200, each side gets (600 - 40 -
    // 200) / 2 = 180.
    return std::max((contentWidth - 2 * inset - notchWidth) * 0.5, 0.0);
}

double RudaContent::extraWidthPerWidget(double contentWidth, double inset,
                                        const std::vector<kit::WidgetPlacement>& placements) {
    // Without this return the division by n below would divide by zero.
    if (placements.empty()) {
        return 0;
    }
    const auto n = static_cast<double>(placements.size());
    double row = (n - 1) * ui::Vumo::Metric::cellGap;
    for (const kit::WidgetPlacement& placement : placements) {
        row += placement.width;
    }
    // Three widgets that fill 500 of an inner width of 560, gaps included, gain 20 each.
    return std::max((contentWidth - 2 * inset - row) / n, 0.0);
}

bool RudaContent::trayBadgeVisible(bool hasTrayItems, kit::RudaTab shown) {
    return hasTrayItems && shown != kit::RudaTab::tray;
}

} // namespace vumo::app
