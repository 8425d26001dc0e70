// The buddy hears the machine come back from sleep through logind.
#include "VumoDBus/SignalConnection.h"
#include "VumoNotch/shell/WakeWatch.h"

#include "support/DBusMock.h"

#include <gtest/gtest.h>

using vumo::test::DBusMock;
using vumo::test::waitUntil;

TEST(WakeWatchOnLogind, OnlyTheReturnFromSleepCountsAsAWake) {
    QString error;
    auto logind =
        DBusMock::startTemplate("logind", DBusMock::Bus::system, "org.freedesktop.login1", {}, &error);
    ASSERT_TRUE(logind) << error.toStdString();

    int wakes = 0;
    const auto watch = vumo::app::watchWake(QDBusConnection::systemBus(), [&] { ++wakes; });
    ASSERT_TRUE(watch->isConnected());

    const QString path = QStringLiteral("/org/freedesktop/login1");
    const QString manager = QStringLiteral("org.freedesktop.login1.Manager");
    ASSERT_TRUE(logind->emitSignal(path, manager, "PrepareForSleep", "b", {true}));
    ASSERT_TRUE(logind->emitSignal(path, manager, "PrepareForSleep", "b", {false}));
    ASSERT_TRUE(waitUntil([&] { return wakes >= 1; }));
    // Signals arrive in order: had going to sleep counted, the count would already be 2.
    EXPECT_EQ(wakes, 1);
    ASSERT_TRUE(logind->emitSignal(path, manager, "PrepareForSleep", "b", {false}));
    ASSERT_TRUE(waitUntil([&] { return wakes >= 2; }));
    EXPECT_EQ(wakes, 2);
}
