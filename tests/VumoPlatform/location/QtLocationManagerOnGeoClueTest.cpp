// The location manager on QtPositioning's GeoClue2 source, with GeoClue as python3-dbusmock on the
// stand-in system bus.
#include "RecordingLocationDelegate.h"
#include "VumoPlatform/location/linux/QtLocationManager.h"
#include "support/DBusMock.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDateTime>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace vumo::platform;
using vumo::kit::Date;
using vumo::kit::LocationAuthorization;
using vumo::test::DBusMock;
using vumo::test::RecordingLocationDelegate;
using vumo::test::waitUntil;

namespace {

const QString clientPath = "/org/freedesktop/GeoClue2/Client/1";
const QString locationPath = "/org/freedesktop/GeoClue2/Location/1";
constexpr double latitude = 52.52;
constexpr double longitude = 13.405;

// GeoClue's manager, a client whose Start either finds the location or is refused as the desktop's
// privacy switch refuses it, and the location it finds.
std::unique_ptr<DBusMock> startGeoClue(bool grants, qint64 measuredAt) {
    QString error;
    auto geoClue = DBusMock::startPlain("org.freedesktop.GeoClue2", "/org/freedesktop/GeoClue2/Manager",
                                        "org.freedesktop.GeoClue2.Manager", DBusMock::Bus::system, &error);
    EXPECT_TRUE(geoClue) << error.toStdString();
    if (!geoClue) {
        return nullptr;
    }
    const QString manager = "/org/freedesktop/GeoClue2/Manager";
    const QString managerInterface = "org.freedesktop.GeoClue2.Manager";
    EXPECT_TRUE(geoClue->addProperties(manager, managerInterface,
                                       {{"InUse", false}, {"AvailableAccuracyLevel", 8u}}));
    EXPECT_TRUE(geoClue->addMethod(manager, managerInterface, "GetClient", "", "o",
                                   QStringLiteral("ret = dbus.ObjectPath('%1')").arg(clientPath)));
    EXPECT_TRUE(geoClue->addMethod(manager, managerInterface, "AddAgent", "s", "", ""));

    QDBusArgument timestamp;
    timestamp.beginStructure();
    timestamp << quint64(measuredAt) << quint64(0);
    timestamp.endStructure();
    EXPECT_TRUE(geoClue->addObject(manager, locationPath, "org.freedesktop.GeoClue2.Location",
                                   {{"Latitude", latitude},
                                    {"Longitude", longitude},
                                    {"Accuracy", 3000.0},
                                    {"Altitude", -1.7976931348623157e308},
                                    {"Speed", -1.0},
                                    {"Heading", -1.0},
                                    {"Description", QString()},
                                    {"Timestamp", QVariant::fromValue(timestamp)}},
                                   {}));

    const QString start =
        grants ? QStringLiteral(
                     "self.Set('org.freedesktop.GeoClue2.Client', 'Location', dbus.ObjectPath('%1'))\n"
                     "self.Set('org.freedesktop.GeoClue2.Client', 'Active', True)\n"
                     "self.EmitSignal('org.freedesktop.GeoClue2.Client', 'LocationUpdated', 'oo', "
                     "[dbus.ObjectPath('/'), dbus.ObjectPath('%1')])")
                     .arg(locationPath)
               : QStringLiteral("raise dbus.exceptions.DBusException('Geolocation disabled', "
                                "name='org.freedesktop.DBus.Error.AccessDenied')");
    EXPECT_TRUE(geoClue->addObject(
        manager, clientPath, "org.freedesktop.GeoClue2.Client",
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

QtLocationManager::Options geoClueOptions(std::optional<LocationAuthorization> stored,
                                          std::vector<LocationAuthorization>& remembered) {
    return {.sourceName = "geoclue2",
            .parameters = {{"desktopId", "vumonotch"}},
            .storedAnswer = stored,
            .remember = [&remembered](LocationAuthorization answer) { remembered.push_back(answer); },
            .requestTimeoutMilliseconds = 10'000};
}

struct AnswerCase {
    const char* name;
    std::optional<LocationAuthorization> stored; // with one, creation renews it; without, the owner asks
    bool grants;
    LocationAuthorization expected;
    std::vector<LocationAuthorization> changes; // announced and remembered
};

const AnswerCase answerCases[] = {
    {"GrantedWhenAsked",
     std::nullopt,
     true,
     LocationAuthorization::authorizedAlways,
     {LocationAuthorization::authorizedAlways}},
    {"RefusedWhenAsked", std::nullopt, false, LocationAuthorization::denied, {LocationAuthorization::denied}},
    {"StoredRefusalNowGranted",
     LocationAuthorization::denied,
     true,
     LocationAuthorization::authorizedAlways,
     {LocationAuthorization::authorizedAlways}},
    {"StoredGrantNowRefused",
     LocationAuthorization::authorizedAlways,
     false,
     LocationAuthorization::denied,
     {LocationAuthorization::denied}},
    {"StoredGrantConfirmed",
     LocationAuthorization::authorizedAlways,
     true,
     LocationAuthorization::authorizedAlways,
     {}},
};

void PrintTo(const AnswerCase& row, std::ostream* os) {
    *os << row.name;
}

class QtLocationManagerOnGeoClue : public ::testing::TestWithParam<AnswerCase> {};

} // namespace

TEST_P(QtLocationManagerOnGeoClue, OneRequestLearnsTheDesktopsAnswer) {
    const AnswerCase& row = GetParam();
    const qint64 measuredAt = QDateTime::currentSecsSinceEpoch() - 5;
    const auto geoClue = startGeoClue(row.grants, measuredAt);
    ASSERT_TRUE(geoClue);
    std::vector<LocationAuthorization> remembered;
    QtLocationManager manager(geoClueOptions(row.stored, remembered));
    RecordingLocationDelegate delegate(manager);
    if (!row.stored) {
        manager.requestWhenInUseAuthorization();
    }

    ASSERT_TRUE(waitUntil([&] {
        return row.grants ? !delegate.fixes.empty() : manager.authorizationStatus() == row.expected;
    }));
    EXPECT_EQ(manager.authorizationStatus(), row.expected);
    EXPECT_EQ(remembered, row.changes);
    EXPECT_EQ(delegate.announced, row.changes);
    EXPECT_TRUE(delegate.failures.empty()) << delegate.failures.front().toStdString();
    EXPECT_EQ(geoClue->methodCalls(clientPath, "Start").size(), 1);
    for (const auto& fix : delegate.fixes) {
        EXPECT_EQ(fix, (LocationFix{latitude, longitude, Date::fromSecondsSince1970(double(measuredAt))}));
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, QtLocationManagerOnGeoClue, ::testing::ValuesIn(answerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(QtLocationManagerWithoutGeoClue, ItIsRestrictedFromTheStartAndNothingIsRemembered) {
    std::vector<LocationAuthorization> remembered;
    QtLocationManager manager(geoClueOptions(std::nullopt, remembered));
    RecordingLocationDelegate delegate(manager);

    ASSERT_TRUE(
        waitUntil([&] { return manager.authorizationStatus() == LocationAuthorization::restricted; }));
    EXPECT_EQ(delegate.announced, std::vector{LocationAuthorization::restricted});
    manager.requestLocation();
    ASSERT_TRUE(waitUntil([&] { return !delegate.failures.empty(); }));
    EXPECT_EQ(manager.authorizationStatus(), LocationAuthorization::restricted);
    EXPECT_TRUE(remembered.empty());
}

TEST(QtLocationManagerWithoutGeoClue, GeoClueLeavingTheBusIsNoRefusal) {
    auto geoClue = startGeoClue(true, QDateTime::currentSecsSinceEpoch());
    ASSERT_TRUE(geoClue);
    std::vector<LocationAuthorization> remembered;
    QtLocationManager manager(geoClueOptions(std::nullopt, remembered));
    RecordingLocationDelegate delegate(manager);
    manager.requestLocation();
    ASSERT_TRUE(waitUntil([&] { return !delegate.fixes.empty(); }));
    ASSERT_EQ(manager.authorizationStatus(), LocationAuthorization::authorizedAlways);

    geoClue.reset();
    manager.requestLocation();
    ASSERT_TRUE(waitUntil([&] { return !delegate.failures.empty(); }));
    EXPECT_EQ(manager.authorizationStatus(), LocationAuthorization::restricted);
    EXPECT_EQ(remembered, std::vector{LocationAuthorization::authorizedAlways});
}
