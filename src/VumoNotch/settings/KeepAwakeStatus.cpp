/*
 * Picks the label and footnote from three cases: not awake, awake without an end, and awake until
 * a time.
 */
#include "VumoNotch/settings/KeepAwakeStatus.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace vumo::app {

KeepAwakeStatus keepAwakeStatus(bool keepingAwake, const std::optional<kit::Date>& until) {
    if (!keepingAwake) {
        return {QStringLiteral("Let your computer sleep"),
                QStringLiteral("Your display sleeps on its normal schedule.")};
    }
    const QString label = QStringLiteral("Your computer is staying awake");
    // A date that is not finite counts as no end, since converting it to an integer below would be
    // undefined.
    if (!until || !std::isfinite(until->secondsSince1970())) {
        return {label, QStringLiteral("The display won't sleep until you switch this off.")};
    }
    // Rounds down before and after 1970 alike: 1.2345 seconds become 1234 milliseconds, and
    // -0.0005 become -1.
    const QDateTime end = QDateTime::fromMSecsSinceEpoch(
        static_cast<qint64>(std::floor(until->secondsSince1970() * 1000)), Qt::LocalTime);
    return {label, QStringLiteral("The display won't sleep until %1.")
                       .arg(QLocale::c().toString(end, QStringLiteral("HH:mm")))};
}

} // namespace vumo::app
