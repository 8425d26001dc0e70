/*
 * Formats the notch geometry of the controller's displays as plain text for a person to read.
 * geometryReport appends one block per display, with the screen size in whole numbers and the
 * notch, origin, menu bar and scale through decimalText.
 */
#include "VumoNotch/shell/diagnostics/GeometryReport.h"

#include "VumoKit/support/SaturatingCast.h"
#include "VumoNotch/core/surface/DecimalText.h"
#include "VumoNotch/core/surface/NotchViewModel.h"
#include "VumoNotch/core/surface/NotchWindowController.h"

namespace vumo::app {

namespace {

// Converting a double beyond the 64-bit range with a plain cast is undefined behaviour, hence the
// saturating one.
std::string whole(double value) {
    return std::to_string(kit::saturatingInt64(value));
}

} // namespace

std::string geometryReport(const NotchWindowController& controller) {
    std::string report;
    for (const std::uint32_t id : controller.displays()) {
        const services::NotchGeometry& g = controller.model(id)->geometry();
        // The break goes between blocks, so the report does not end in a newline and is empty when
        // there are no displays.
        if (!report.empty()) {
            report += '\n';
        }
        report += "display " + std::to_string(id) + "  " + whole(g.screenFrame.width()) + "×" +
                  whole(g.screenFrame.height()) + '\n';
        report += "  notch    " + decimalText(g.notchSize.width) + " × " + decimalText(g.notchSize.height) +
                  " " + (g.hasHardwareNotch ? "(hardware)" : "(synthetic handler)") + '\n';
        report += "  origin   x=" + decimalText(g.notchOrigin.x) +
                  "  centreX=" + decimalText(g.notchCenterX()) + '\n';
        report += "  menuBar  " + decimalText(g.menuBarHeight) + "   scale " + decimalText(g.backingScale) +
                  "   " + std::to_string(g.maximumFramesPerSecond) + "Hz";
    }
    return report;
}

} // namespace vumo::app
