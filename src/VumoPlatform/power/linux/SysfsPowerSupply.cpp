/*
 * Builds at most one power source from the small text files in the power_supply folder. A single
 * pass over the supplies, in name order, notes whether one of the mains or USB supplies is online
 * and picks the battery. The remaining values then come from that battery's own folder. Nothing is
 * kept between calls, so each read reflects the files as they are at that moment.
 */
#include "VumoPlatform/power/linux/SysfsPowerSupply.h"

#include "VumoPlatform/sysfs/SysfsAttribute.h"

#include <QDir>

namespace vumo::platform {

std::optional<std::vector<PowerSourceDescription>> SysfsPowerSupply::read() const {
    const QDir dir(m_root);
    if (!dir.exists()) {
        return std::nullopt;
    }
    // Absent means that no mains or USB supply was listed, which differs from one that is offline:
    // only when absent does the battery's status decide isOnMains below.
    std::optional<bool> mainsOnline;
    QString battery;
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString folder = dir.filePath(name);
        const QString type = readSysfsText(folder + QStringLiteral("/type")).value_or(QString());
        if (type == QLatin1String("Mains") || type == QLatin1String("USB")) {
            // One online supply is enough: a first supply at 0 and a second at 1 give true, and a
            // later 0 does not undo it.
            mainsOnline = mainsOnline.value_or(false) ||
                          readSysfsInteger(folder + QStringLiteral("/online")).value_or(0) == 1;
        } else if (type == QLatin1String("Battery") && battery.isEmpty() &&
                   readSysfsText(folder + QStringLiteral("/scope")).value_or(QString()) !=
                       QLatin1String("Device") &&
                   readSysfsInteger(folder + QStringLiteral("/present")).value_or(1) != 0) {
            // A battery without a "present" file counts as present, and one without a "scope" file
            // as the machine's own.
            battery = folder;
        }
    }
    if (battery.isEmpty()) {
        return std::vector<PowerSourceDescription>{};
    }

    PowerSourceDescription d;
    const auto attribute = [&](const char* file) {
        return readSysfsInteger(battery + '/' + QLatin1String(file));
    };
    // The percentage is preferred, then the energy pair, then the charge pair. A pair with one
    // half missing is skipped, so both capacities share a unit: 30000000 of 60000000 reads as half
    // full.
    if (const auto capacity = attribute("capacity")) {
        d.currentCapacity = static_cast<double>(*capacity);
        d.maxCapacity = 100.0;
    } else if (const auto now = attribute("energy_now"), full = attribute("energy_full"); now && full) {
        d.currentCapacity = static_cast<double>(*now);
        d.maxCapacity = static_cast<double>(*full);
    } else if (const auto chargeNow = attribute("charge_now"), chargeFull = attribute("charge_full");
               chargeNow && chargeFull) {
        d.currentCapacity = static_cast<double>(*chargeNow);
        d.maxCapacity = static_cast<double>(*chargeFull);
    }
    const QString status = readSysfsText(battery + QStringLiteral("/status")).value_or(QString());
    d.isCharging = status == QLatin1String("Charging");
    d.isCharged = status == QLatin1String("Full");
    // "Not charging" is a battery held by a charge limit on mains: plugged in.
    d.isOnMains =
        mainsOnline.value_or(status == QLatin1String("Charging") || status == QLatin1String("Full") ||
                             status == QLatin1String("Not charging"));
    if (const auto seconds = attribute("time_to_full_now")) {
        d.timeToFullCharge = static_cast<double>(*seconds);
    }
    if (const auto seconds = attribute("time_to_empty_now")) {
        d.timeToEmpty = static_cast<double>(*seconds);
    }
    return std::vector{d};
}

} // namespace vumo::platform
