/*
 * Builds the two sentences of a fix from plain numbers: angle() turns degrees into NMEA's degrees
 * and minutes, sentence() frames and checksums a body, and nmeaFix() puts the same clock and
 * position into both bodies.
 */
#include "NmeaSentences.h"

#include <QString>

#include <cmath>

namespace vumo::test {
namespace {

// ddmm.mmmm (latitude) or dddmm.mmmm (longitude), then the hemisphere.
QByteArray angle(double degrees, int degreeDigits, char positive, char negative) {
    // The sign goes into the hemisphere letter alone, so the digits come from the magnitude: -3.25
    // with three degree digits gives 00315.0000,W.
    const double magnitude = std::abs(degrees);
    const int whole = int(magnitude);
    const QString text = QStringLiteral("%1%2,%3")
                             .arg(whole, degreeDigits, 10, QLatin1Char('0'))
                             .arg((magnitude - whole) * 60.0, 7, 'f', 4, QLatin1Char('0'))
                             .arg(QLatin1Char(degrees < 0 ? negative : positive));
    return text.toLatin1();
}

// The checksum is the XOR of the characters between '$' and '*', padded to two hex digits, so 5 is
// written 05.
QByteArray sentence(const QByteArray& body) {
    char checksum = 0;
    for (const char c : body) {
        checksum = char(checksum ^ c);
    }
    return '$' + body + '*' + QByteArray::number(uchar(checksum), 16).rightJustified(2, '0').toUpper() +
           "\r\n";
}

} // namespace

QByteArray nmeaFix(double latitude, double longitude, const QDateTime& time) {
    const QDateTime utc = time.toUTC();
    const QByteArray clock = utc.toString(QStringLiteral("hhmmss")).toLatin1() + ".00";
    const QByteArray position = angle(latitude, 2, 'N', 'S') + ',' + angle(longitude, 3, 'E', 'W');
    return sentence("GPGGA," + clock + ',' + position + ",1,08,0.9,35.0,M,0.0,M,,") +
           sentence("GPRMC," + clock + ",A," + position + ",0.0,0.0," +
                    utc.toString(QStringLiteral("ddMMyy")).toLatin1() + ",,,A");
}

} // namespace vumo::test
