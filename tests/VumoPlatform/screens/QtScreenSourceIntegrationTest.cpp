// The notch's screens are measured again when the machine wakes, as logind reports it.
#include "VumoPlatform/screens/linux/QtScreenSource.h"

#include "support/DBusMock.h"

#include <gtest/gtest.h>

#include <string>

using vumo::platform::QtScreenSource;
using vumo::test::DBusMock;
using vumo::test::waitUntil;

// logind on the system bus the source is made with, or on one that answers only after launch (made
// with one that never connects).
class QtScreenSourceIntegration : public ::testing::TestWithParam<bool> {};

TEST_P(QtScreenSourceIntegration, WakingFromSleepCountsAsAScreenChange) {
    const bool late = GetParam();
    QString error;
    auto logind =
        DBusMock::startTemplate("logind", DBusMock::Bus::system, "org.freedesktop.login1", {}, &error);
    ASSERT_TRUE(logind) << error.toStdString();

    QtScreenSource source(late ? QDBusConnection::connectToBus(QStringLiteral("unix:path=/dev/null/no-bus"),
                                                               QStringLiteral("none"))
                               : QDBusConnection::systemBus());
    if (late) {
        source.attach(QDBusConnection::systemBus());
    }
    int changes = 0;
    source.setChangeHandler([&] { ++changes; });

    const QString path = QStringLiteral("/org/freedesktop/login1");
    const QString manager = QStringLiteral("org.freedesktop.login1.Manager");
    ASSERT_TRUE(logind->emitSignal(path, manager, "PrepareForSleep", "b", {false}));
    ASSERT_TRUE(waitUntil([&] { return changes >= 1; }));
    // Going to sleep is no change; the wake after it is. Signals arrive in order.
    ASSERT_TRUE(logind->emitSignal(path, manager, "PrepareForSleep", "b", {true}));
    ASSERT_TRUE(logind->emitSignal(path, manager, "PrepareForSleep", "b", {false}));
    ASSERT_TRUE(waitUntil([&] { return changes >= 2; }));
    EXPECT_EQ(changes, 2);
}

INSTANTIATE_TEST_SUITE_P(AtLaunchOrLater, QtScreenSourceIntegration, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "BusAnsweringLater" : "BusAtLaunch");
});
