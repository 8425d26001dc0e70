// The machine coming back from sleep, as logind reports it.
#include "VumoDBus/SignalConnection.h"
#include "VumoPlatform/idle/linux/LogindWakeWatch.h"

#include "support/DBusMock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

using vumo::test::DBusMock;
using vumo::test::waitUntil;

// A mocked logind on the system bus sends PrepareForSleep to the watch under test and to a second
// listener, whose count tells when the signals have arrived.
TEST(WakeWatchOnLogind, OnlyTheReturnFromSleepCountsAsAWake) {
    QString error;
    auto logind =
        DBusMock::startTemplate("logind", DBusMock::Bus::system, "org.freedesktop.login1", {}, &error);
    ASSERT_TRUE(logind) << error.toStdString();

    int wakes = 0;
    const auto watch = vumo::platform::watchWake(QDBusConnection::systemBus(), [&] { ++wakes; });
    ASSERT_TRUE(watch->isConnected());

    // Hears every PrepareForSleep, so the test knows when all it sent has been delivered.
    int heard = 0;
    vumo::dbus::SignalConnection all(
        QDBusConnection::systemBus(), QStringLiteral("org.freedesktop.login1"),
        QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
        QStringLiteral("PrepareForSleep"), {}, [&](const QDBusMessage&) { ++heard; });
    ASSERT_TRUE(all.isConnected());

    const QString path = QStringLiteral("/org/freedesktop/login1");
    const QString manager = QStringLiteral("org.freedesktop.login1.Manager");
    // Two sleeps and two returns: the argument is true on the way into sleep and false on the way
    // out, so four signals make two wakes.
    for (const bool sleeping : {true, false, true, false}) {
        ASSERT_TRUE(logind->emitSignal(path, manager, "PrepareForSleep", "b", {sleeping}));
    }
    ASSERT_TRUE(waitUntil([&] { return heard >= 4; }));
    // The fourth signal may reach the second listener before the watch, so what is still queued is
    // delivered before the wakes are counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(wakes, 2);
}
