/*
 * Packs the stored widget settings with an engine built from the shared metrics.
 */
#include "VumoNotch/core/surface/RudaPacking.h"

#include "VumoKit/settings/SettingsStore.h"
#include "VumoUI/tokens/Vumo.h"

namespace vumo::app::rudapacking {

namespace M = ui::Vumo::Metric;

kit::WidgetLayoutEngine engine() {
    return {M::cellWidth, M::cellGap, M::rudaContentPadding, M::maxRudaWidth};
}

// The margin comes off a measured width only; the fallback is returned whole.
double available(std::optional<double> screenWidth) {
    return screenWidth ? *screenWidth - M::drawerScreenMargin : fallbackAvailable;
}

kit::RudaLayout pack(const kit::SettingsStore& settings, bool sandboxed, double available) {
    auto enabled = settings.enabledWidgets();
    if (sandboxed) {
        // Erases from a local copy, so the user's stored choice stays as it was.
        enabled.erase(kit::WidgetID::mirror);
    }
    return engine().layout(settings.widgetOrder(), enabled, settings.widgetCells(), available);
}

} // namespace vumo::app::rudapacking
