/*
 * Builds a GeoClue service out of a single DBusMock: the manager is its main object, and the
 * location and the client are added beneath it. A program asks the manager for the client and
 * calls Start on it, which either publishes the location or raises an error. The returned pointer
 * owns the mock process, so the whole service ends with it. Only a failed launch gives null; a
 * later step that fails is reported to the test and the setup goes on.
 */
#include "support/GeoClueStandIn.h"

#include <QDBusArgument>
#include <QDBusObjectPath>

#include <gtest/gtest.h>

namespace vumo::test {

namespace {

const QString locationPath = "/org/freedesktop/GeoClue2/Location/1";

} // namespace

std::unique_ptr<DBusMock> startGeoClueStandIn(bool grants, qint64 measuredAt) {
    QString error;
    auto geoClue = DBusMock::startPlain("org.freedesktop.GeoClue2", "/org/freedesktop/GeoClue2/Manager",
                                        "org.freedesktop.GeoClue2.Manager", DBusMock::Bus::system, &error);
    EXPECT_TRUE(geoClue) << error.toStdString();
    if (!geoClue) {
        return nullptr;
    }
    const QString manager = "/org/freedesktop/GeoClue2/Manager";
    const QString managerInterface = "org.freedesktop.GeoClue2.Manager";
    // The u suffix sends the level as an unsigned D-Bus integer; a plain 8 would go out as a
    // signed one.
    EXPECT_TRUE(geoClue->addProperties(manager, managerInterface,
                                       {{"InUse", false}, {"AvailableAccuracyLevel", 8u}}));
    // Each caller gets the same client path, so Start calls from all of them are recorded on one
    // object. The path is only text at this point; the object itself is added further down.
    EXPECT_TRUE(geoClue->addMethod(manager, managerInterface, "GetClient", "", "o",
                                   QStringLiteral("ret = dbus.ObjectPath('%1')").arg(geoClueClientPath)));
    EXPECT_TRUE(geoClue->addMethod(manager, managerInterface, "AddAgent", "s", "", ""));

    // Written by hand as a structure of two unsigned 64-bit numbers, the second left at zero. The
    // cast would turn a negative measuredAt into a huge time.
    QDBusArgument timestamp;
    timestamp.beginStructure();
    timestamp << quint64(measuredAt) << quint64(0);
    timestamp.endStructure();
    EXPECT_TRUE(geoClue->addObject(manager, locationPath, "org.freedesktop.GeoClue2.Location",
                                   {{"Latitude", geoClueLatitude},
                                    {"Longitude", geoClueLongitude},
                                    {"Accuracy", 3000.0},
                                    {"Altitude", -1.7976931348623157e308},
                                    {"Speed", -1.0},
                                    {"Heading", -1.0},
                                    {"Description", QString()},
                                    {"Timestamp", QVariant::fromValue(timestamp)}},
                                   {}));

    // Python that the mock runs inside the client object when Start is called. The properties are
    // set before the signal goes out, so a program that reads Location on LocationUpdated already
    // finds the new path. Both %1 markers are filled by the one arg call. In the refusing case the
    // exception reaches the caller as an AccessDenied error reply.
    const QString start =
        grants ? QStringLiteral(
                     "self.Set('org.freedesktop.GeoClue2.Client', 'Location', dbus.ObjectPath('%1'))\n"
                     "self.Set('org.freedesktop.GeoClue2.Client', 'Active', True)\n"
                     "self.EmitSignal('org.freedesktop.GeoClue2.Client', 'LocationUpdated', 'oo', "
                     "[dbus.ObjectPath('/'), dbus.ObjectPath('%1')])")
                     .arg(locationPath)
               : QStringLiteral("raise dbus.exceptions.DBusException('Geolocation disabled', "
                                "name='org.freedesktop.DBus.Error.AccessDenied')");
    // Location begins as "/", the path the signal gives as the old one. Stop only clears Active
    // and leaves Location as it was.
    EXPECT_TRUE(geoClue->addObject(
        manager, geoClueClientPath, "org.freedesktop.GeoClue2.Client",
        {{"Location", QVariant::fromValue(QDBusObjectPath("/"))},
         {"DistanceThreshold", 0u},
         {"TimeThreshold", 0u},
         {"DesktopId", QString()},
         {"RequestedAccuracyLevel", 0u},
         {"Active", false}},
        {{"Start", "", "", start},
         {"Stop", "", "", "self.Set('org.freedesktop.GeoClue2.Client', 'Active', False)"}}));
    return geoClue;
}

} // namespace vumo::test
