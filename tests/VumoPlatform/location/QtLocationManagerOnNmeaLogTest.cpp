// The location manager on QtPositioning's NMEA source replaying a log the test writes.
#include "NmeaSentences.h"
#include "RecordingLocationDelegate.h"
#include "VumoPlatform/location/linux/QtLocationManager.h"
#include "support/WaitUntil.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace vumo::platform;
using vumo::kit::Date;
using vumo::kit::LocationAuthorization;
using vumo::test::RecordingLocationDelegate;
using vumo::test::waitUntil;

namespace {

// Writes a two-fix NMEA log into a temporary folder, gives it to a manager as its "nmea" source
// and checks what a recording delegate hears. The first test leads one manager through three
// requests in a fixed order: the authorisation request uses up the first fix, the next request the
// second, and the last finds nothing left. The second test names a log that does not exist and
// expects the restricted status and a later failure.
struct LoggedFix {
    double latitude;
    double longitude;
    qint64 secondsAgo;
};

// Southern and western hemispheres too, so a lost sign shows.
const LoggedFix loggedFixes[] = {{52.52, 13.405, 2}, {-33.8688, -151.2093, 1}};

// Works in whole seconds. The test builds its clock from whole seconds too, so timestamps can be
// compared for equality.
Date dateOf(const QDateTime& time) {
    return Date::fromSecondsSince1970(double(time.toSecsSinceEpoch()));
}

} // namespace

TEST(QtLocationManagerOnNmeaLog,
     AnAuthorisationRequestIsGrantedByTheFirstFixAndRequestsEndOnceTheLogRunsOut) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Near the real clock: the owner judges fixes by their age.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
    QFile log(dir.filePath("drive.nmea"));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    // The older fix goes first, two seconds back and then one, so the times in the log rise as
    // they would on a drive.
    for (const auto& fix : loggedFixes) {
        log.write(vumo::test::nmeaFix(fix.latitude, fix.longitude, now.addSecs(-fix.secondsAgo)));
    }
    // Closing flushes what QFile still buffers, so the manager finds both sentences on disk.
    log.close();

    // Declared before the manager, whose callback holds a reference to it, so it is destroyed
    // after the manager.
    std::vector<LocationAuthorization> remembered;
    QtLocationManager manager(
        {.sourceName = "nmea",
         .parameters = {{"nmea.source", QUrl::fromLocalFile(log.fileName()).toString()}},
         .remember = [&](LocationAuthorization answer) { remembered.push_back(answer); },
         .requestTimeoutMilliseconds = 2500});
    // Must come after the manager: its destructor calls setDelegate(nullptr) on it.
    RecordingLocationDelegate delegate(manager);
    EXPECT_EQ(manager.authorizationStatus(), LocationAuthorization::notDetermined);

    manager.requestWhenInUseAuthorization();
    ASSERT_TRUE(waitUntil([&] { return !delegate.fixes.empty(); }));
    EXPECT_EQ(manager.authorizationStatus(), LocationAuthorization::authorizedAlways);
    EXPECT_EQ(remembered, std::vector{LocationAuthorization::authorizedAlways});
    EXPECT_EQ(delegate.announced, std::vector{LocationAuthorization::authorizedAlways});

    manager.requestLocation();
    // A failure ends the wait as well, so a refused request shows at once in the size check below.
    ASSERT_TRUE(waitUntil([&] { return delegate.fixes.size() == 2 || !delegate.failures.empty(); }));
    // Fatal on a mismatch, because the loop uses the same index into loggedFixes, which has two
    // entries.
    ASSERT_EQ(delegate.fixes.size(), 2u);
    for (size_t i = 0; i < delegate.fixes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(delegate.fixes[i].latitude, loggedFixes[i].latitude, 1e-6);
        EXPECT_NEAR(delegate.fixes[i].longitude, loggedFixes[i].longitude, 1e-6);
        EXPECT_EQ(delegate.fixes[i].timestamp, dateOf(now.addSecs(-loggedFixes[i].secondsAgo)));
    }

    // Both logged fixes are spent, so this request must end in one failure and leave the fixes,
    // the status and the remembered answer as they were.
    manager.requestLocation();
    ASSERT_TRUE(waitUntil([&] { return !delegate.failures.empty(); }));
    EXPECT_EQ(delegate.failures.size(), 1u);
    EXPECT_EQ(delegate.fixes.size(), 2u);
    EXPECT_EQ(manager.authorizationStatus(), LocationAuthorization::authorizedAlways);
    EXPECT_EQ(remembered.size(), 1u);
}

TEST(QtLocationManagerOnNmeaLog, WithoutASourceItIsRestrictedAndRequestsFailLater) {
    QTemporaryDir dir;
    QtLocationManager manager(
        {.sourceName = "nmea",
         .parameters = {{"nmea.source", QUrl::fromLocalFile(dir.filePath("none.nmea")).toString()}},
         .storedAnswer = LocationAuthorization::authorizedAlways});
    RecordingLocationDelegate delegate(manager);
    // The stored answer says authorizedAlways, but a source that cannot be read outranks it.
    EXPECT_EQ(manager.authorizationStatus(), LocationAuthorization::restricted);

    manager.requestWhenInUseAuthorization();
    manager.requestLocation();
    EXPECT_TRUE(delegate.failures.empty()) << "the owner's call returns before its delegate hears anything";
    ASSERT_TRUE(waitUntil([&] { return !delegate.failures.empty(); }));
    // The two calls above give one failure between them, and no announcement, since the status
    // stays restricted throughout.
    EXPECT_EQ(delegate.failures.size(), 1u);
    EXPECT_TRUE(delegate.announced.empty());
    EXPECT_EQ(manager.authorizationStatus(), LocationAuthorization::restricted);
}
