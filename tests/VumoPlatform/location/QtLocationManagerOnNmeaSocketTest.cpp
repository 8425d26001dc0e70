// The location manager on QtPositioning's NMEA source reading a loopback socket that the test feeds.
#include "NmeaSentences.h"
#include "RecordingLocationDelegate.h"
#include "VumoPlatform/location/linux/QtLocationManager.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>

using namespace vumo::platform;
using vumo::kit::Date;
using vumo::kit::LocationAuthorization;
using vumo::test::RecordingLocationDelegate;
using vumo::test::waitUntil;

namespace {

// Plays the receiver at the far end of a loopback socket that the manager reads NMEA from. SetUp
// listens first, then makes the manager with the server's port in its source URL, and keeps the
// accepted connection as the peer. Each test starts a request and lets the peer end it, by writing
// a fix or by closing the socket. The ten-second request timeout leaves the peer time to act
// first.
class QtLocationManagerOnNmeaSocket : public ::testing::Test {
protected:
    void SetUp() override {
        // No port is given, so the system picks a free one. serverPort() knows it only after this
        // call, which is why the manager is made later.
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        manager = std::make_unique<QtLocationManager>(QtLocationManager::Options{
            .sourceName = "nmea",
            .parameters = {{"nmea.source", QStringLiteral("socket://127.0.0.1:%1").arg(server.serverPort())}},
            .requestTimeoutMilliseconds = 10'000});
        delegate = std::make_unique<RecordingLocationDelegate>(*manager);
        ASSERT_TRUE(waitUntil([&] { return server.hasPendingConnections(); }));
        // The server owns this socket as its child, so the pointer is a QPointer, which turns null
        // if the socket is deleted.
        peer = server.nextPendingConnection();
    }

    QTcpServer server;
    QPointer<QTcpSocket> peer;
    std::unique_ptr<QtLocationManager> manager;
    // Declared last and so destroyed first, while the manager its destructor calls still exists.
    std::unique_ptr<RecordingLocationDelegate> delegate;
};

} // namespace

TEST_F(QtLocationManagerOnNmeaSocket, APendingRequestEndsWithTheFixThePeerWrites) {
    manager->requestLocation();
    QCoreApplication::processEvents(); // the request goes out before the receiver speaks
    EXPECT_TRUE(delegate->fixes.empty());

    // Taken in whole seconds, so the timestamp that comes back can be compared for equality.
    const qint64 measured = QDateTime::currentSecsSinceEpoch();
    peer->write(vumo::test::nmeaFix(47.3769, 8.5417, QDateTime::fromSecsSinceEpoch(measured, Qt::UTC)));
    ASSERT_TRUE(waitUntil([&] { return !delegate->fixes.empty() || !delegate->failures.empty(); }));
    ASSERT_FALSE(delegate->fixes.empty());
    EXPECT_TRUE(delegate->failures.empty());
    EXPECT_NEAR(delegate->fixes.front().latitude, 47.3769, 1e-6);
    EXPECT_NEAR(delegate->fixes.front().longitude, 8.5417, 1e-6);
    EXPECT_EQ(delegate->fixes.front().timestamp, Date::fromSecondsSince1970(double(measured)));
}

TEST_F(QtLocationManagerOnNmeaSocket, ClosingTheSocketEndsAPendingRequestAsAFailure) {
    manager->requestLocation();
    manager->requestLocation(); // shares the request under way, and its end
    QCoreApplication::processEvents();
    peer->close();
    ASSERT_TRUE(waitUntil([&] { return !delegate->failures.empty(); }));
    EXPECT_EQ(delegate->failures.size(), 1u);
    EXPECT_TRUE(delegate->fixes.empty());
    // No authorisation was asked for and no fix came, so a lost connection alone must not change
    // the status.
    EXPECT_EQ(manager->authorizationStatus(), LocationAuthorization::notDetermined);
}
