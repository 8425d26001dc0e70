/*
 * Writes a number in fixed notation, then strips what carries no value: 52.5200 becomes 52.52.
 */
#include "VumoPlatform/network/QueryNumber.h"

namespace vumo::platform {

QString queryNumber(double value, int decimals) {
    QString text = QString::number(value, 'f', decimals);
    // Without a point, zeros count: 100 must stay 100.
    if (text.contains(u'.')) {
        while (text.endsWith(u'0')) {
            text.chop(1);
        }
        if (text.endsWith(u'.')) {
            text.chop(1);
        }
    }
    // Rounding -0.001 to two places leaves -0.
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

} // namespace vumo::platform
