/*
 * Turns a countdown's numbers into what the timer widget draws: the time left, the share of the
 * ring and the captions of the preset chips.
 */
#include "VumoNotch/desk/timers/TimerDisplay.h"

#include "VumoKit/support/SaturatingCast.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vumo::app {

QString TimerDisplay::timeText(kit::TimeInterval remaining) {
    // The ceiling first: 3599.5 s is a whole hour on the display.
    const std::int64_t s = remaining > 0 ? kit::saturatingInt64(std::ceil(remaining)) : 0;
    const auto two = [](std::int64_t value) {
        return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
    };
    if (s < 3600) {
        return QStringLiteral("%1:%2").arg(s / 60).arg(two(s % 60));
    }
    // 3599.5 s is taken up to 3600 and reads "1:00:00", while 59.2 s becomes 60 and reads "1:00"
    // in the shorter form.
    return QStringLiteral("%1:%2:%3").arg(s / 3600).arg(two(s % 3600 / 60)).arg(two(s % 60));
}

double TimerDisplay::ringFraction(const services::VumoTimer& timer, kit::Date now) {
    // The negated comparison also catches a length that is not a number.
    if (!(timer.total > 0)) {
        return 0;
    }
    // With 75 s left of 300, 1 − 0.25 gives 0.75. NaN is sorted out before the clamp, which would
    // let it through.
    const double fraction = 1 - timer.remaining(now) / timer.total;
    return std::isnan(fraction) ? 0 : std::clamp(fraction, 0.0, 1.0);
}

QString TimerDisplay::presetText(double preset) {
    if (preset < 3600) {
        return QCoreApplication::translate("TimerWidget", "%1m").arg(kit::saturatingInt64(preset / 60));
    }
    return QCoreApplication::translate("TimerWidget", "%1h").arg(kit::saturatingInt64(preset / 3600));
}

} // namespace vumo::app
