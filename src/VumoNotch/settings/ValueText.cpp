#include "VumoNotch/settings/ValueText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace vumo::app {

QString valueText(double value, QStringView suffix) {
    // Out-of-range doubles would make the conversion undefined; no slider reaches them.
    constexpr double limit = static_cast<double>(std::numeric_limits<std::int32_t>::max());
    const double whole = std::isnan(value) ? 0 : std::trunc(std::clamp(value, -limit, limit));
    return QString::number(static_cast<std::int32_t>(whole)).append(suffix);
}

} // namespace vumo::app
