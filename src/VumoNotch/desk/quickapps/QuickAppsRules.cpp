/*
 * Works out how many tile columns a width holds and words a tile's help text, keeping no state.
 */
#include "VumoNotch/desk/quickapps/QuickAppsRules.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace vumo::app {

int QuickAppsRules::columns(double width) {
    if (!std::isfinite(width)) {
        return 1;
    }
    // n columns need n × minimum + (n − 1) × spacing.
    const double fitting = std::floor((width + columnSpacing) / (minimumColumnWidth + columnSpacing));
    // A width of 254 gives 264 / 66 = 4 columns, 253 gives 3. The cap at 1000 comes before the
    // cast, so a huge width cannot overflow the int.
    return std::max(1, static_cast<int>(std::min(fitting, 1000.0)));
}

QString QuickAppsRules::helpText(const QString& name, bool missing) {
    return missing ? QCoreApplication::translate("QuickAppsWidget", "%1 — not installed on this computer")
                         .arg(name)
                   : name;
}

} // namespace vumo::app
