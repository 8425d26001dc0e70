#pragma once

#include <QByteArray>
#include <QDateTime>

namespace vumo::test {

// One fix as a GPGGA + GPRMC sentence pair, checksummed and CRLF-terminated, measured at `time`
// (whole seconds, UTC), as a receiver writes it.
QByteArray nmeaFix(double latitude, double longitude, const QDateTime& time);

} // namespace vumo::test
