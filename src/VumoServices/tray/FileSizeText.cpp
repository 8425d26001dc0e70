/*
 * Formats a byte count as text: small counts are written out, larger ones are divided by 1000
 * until the rounded value is below 1000 or the units run out.
 */
#include "VumoServices/tray/FileSizeText.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace vumo::services {

namespace {

struct Unit {
    const char* name;
    int decimals;
};
constexpr std::array<Unit, 6> units{{{"KB", 0}, {"MB", 1}, {"GB", 2}, {"TB", 2}, {"PB", 2}, {"EB", 2}}};

QString withoutTrailingZeros(QString number) {
    // Without a decimal point the zeros count: "100" stays, while "1.50" becomes "1.5" and "2.0"
    // becomes "2".
    if (number.contains(QLatin1Char('.'))) {
        while (number.endsWith(QLatin1Char('0'))) {
            number.chop(1);
        }
        if (number.endsWith(QLatin1Char('.'))) {
            number.chop(1);
        }
    }
    return number;
}

} // namespace

QString fileSizeText(std::int64_t bytes) {
    if (bytes <= 0) {
        return QStringLiteral("Zero KB");
    }
    if (bytes == 1) {
        return QStringLiteral("1 byte");
    }
    if (bytes < 1000) {
        return QStringLiteral("%1 bytes").arg(bytes);
    }
    double value = static_cast<double>(bytes) / 1000;
    for (std::size_t i = 0;; ++i) {
        const double scale = std::pow(10.0, units[i].decimals);
        const double rounded = std::round(value * scale) / scale;
        // 999,999 bytes round to 1000 KB, which reads better as 1 MB.
        if (rounded < 1000 || i + 1 == units.size()) {
            return withoutTrailingZeros(QString::number(rounded, 'f', units[i].decimals)) + QLatin1Char(' ') +
                   QLatin1String(units[i].name);
        }
        // The unrounded value is carried on, so rounding errors do not add up: 1,250,000 bytes go
        // from 1250 KB to 1.25, shown as "1.3 MB".
        value /= 1000;
    }
}

} // namespace vumo::services
