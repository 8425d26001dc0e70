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

QString secondsText(double seconds) {
    // QString::number's 'g' form drops the ".0" of whole seconds; durations stay far below 1e5.
    const double tenths = std::isfinite(seconds) ? std::round(std::clamp(seconds, -1e5, 1e5) * 10) / 10 : 0;
    return QString::number(tenths == 0 ? 0.0 : tenths, 'g', 7).append(QStringLiteral(" s"));
}

} // namespace vumo::app
