// The notch's screens are measured again when the machine wakes, as logind reports it.
#include "VumoPlatform/screens/linux/QtScreenSource.h"

#include "support/DBusMock.h"

#include <gtest/gtest.h>

using vumo::platform::QtScreenSource;
using vumo::test::DBusMock;
using vumo::test::waitUntil;

TEST(QtScreenSourceIntegration, WakingFromSleepCountsAsAScreenChange) {
    QString error;
    auto logind =
        DBusMock::startTemplate("logind", DBusMock::Bus::system, "org.freedesktop.login1", {}, &error);
    ASSERT_TRUE(logind) << error.toStdString();

    QtScreenSource source;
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
