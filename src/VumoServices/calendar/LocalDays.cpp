#include "VumoServices/calendar/LocalDays.h"

#include <QDateTime>

#include <cmath>
#include <limits>

namespace vumo::services {

QDate localDay(kit::Date date) {
    const double msecs = std::floor(date.secondsSince1970() * 1000.0);
    // Converting a value outside qint64 is undefined; such an instant has no day.
    constexpr double limit = 9.0e18;
    if (!std::isfinite(msecs) || std::abs(msecs) > limit) {
        return {};
    }
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(msecs), Qt::LocalTime).date();
}

std::optional<kit::Date> startOfLocalDay(QDate day) {
    if (!day.isValid()) {
        return std::nullopt;
    }
    const QDateTime start = day.startOfDay(Qt::LocalTime);
    if (!start.isValid()) {
        return std::nullopt;
    }
    return kit::Date::fromSecondsSince1970(static_cast<double>(start.toMSecsSinceEpoch()) / 1000.0);
}

} // namespace vumo::services
