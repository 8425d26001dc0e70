#pragma once

#include "support/DBusMock.h"

#include <memory>

namespace vumo::test {

// The stand-in's client, whose Start calls the tests count, and where it finds the computer.
inline const QString geoClueClientPath = QStringLiteral("/org/freedesktop/GeoClue2/Client/1");
constexpr double geoClueLatitude = 52.52;
constexpr double geoClueLongitude = 13.405;

// GeoClue on the stand-in system bus, as Qt's geoclue2 plugin speaks to it: its manager, a client
// whose Start either finds the location (measured at `measuredAt`, seconds since 1970) or is refused
// as the desktop's privacy switch refuses it, and the location it finds. Null when it did not start.
std::unique_ptr<DBusMock> startGeoClueStandIn(bool grants, qint64 measuredAt);

} // namespace vumo::test
