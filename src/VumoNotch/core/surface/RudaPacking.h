#pragma once

#include "VumoKit/ruda/RudaLayout.h"
#include "VumoKit/ruda/WidgetLayoutEngine.h"

#include <optional>

namespace vumo::kit {
class SettingsStore;
}

namespace vumo::app {

// How the Desk packs its widgets, in one place: the notch's drawer and the settings window's preview
// both use it, so the preview's warning names exactly what the drawer leaves out.
namespace rudapacking {

// Width given to the row when there is no screen to measure.
inline constexpr double fallbackAvailable = 1360;

kit::WidgetLayoutEngine engine();

// The row's room on a screen `screenWidth` points wide; the fallback without a screen.
double available(std::optional<double> screenWidth);

// The stored order, widths and enabled widgets packed against `available`; the camera mirror stays
// out of the sandboxed edition.
kit::RudaLayout pack(const kit::SettingsStore& settings, bool sandboxed, double available);

} // namespace rudapacking

} // namespace vumo::app
