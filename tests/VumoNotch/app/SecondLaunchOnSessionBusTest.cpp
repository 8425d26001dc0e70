// The VumoNotch executable started a second time in one user session, on the test's own X server and
// session bus: the running one opens its Desk and the new one ends at once, having shown nothing.
#include "support/X11Session.h"

#include "support/NotchApplication.h"
#include "support/WaitUntil.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <gtest/gtest.h>

#include <set>

using vumo::test::NotchApplication;
using vumo::test::waitUntil;
using vumo::test::X11Session;

namespace {

const QString busName = QStringLiteral("app.tolvane.notch");

class SecondLaunchOnSessionBus : public ::testing::Test {
protected:
    std::set<QString> notchWindows() {
        std::set<QString> ids;
        for (const auto& [id, frame] : session.visibleWindows({"--class", "VumoNotch"})) {
            ids.insert(id);
        }
        return ids;
    }

    X11Session session;
    NotchApplication first;
    NotchApplication second;
};

TEST_F(SecondLaunchOnSessionBus, TheRunningOneOpensItsDeskAndTheNewOneEndsWithOneLine) {
    ASSERT_TRUE(first.launch());
    ASSERT_TRUE(waitUntil([&] { return !notchWindows().empty(); }));
    // Away from the notch, which stays closed until it is asked to show itself.
    session.moveMouse(first.centre(), 400);
    const std::set<QString> windows = notchWindows();
    ASSERT_NE(first.lastState(), "open");

    ASSERT_TRUE(second.runToEnd());
    EXPECT_EQ(second.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process().exitCode(), 0);
    EXPECT_EQ(second.errors(), "vumo.notch: VumoNotch is already running; showing its Desk.\n");
    EXPECT_EQ(second.output(), second.errors()) << "nothing on standard output";

    EXPECT_TRUE(waitUntil([&] { return first.lastState() == "open"; })) << first.output().toStdString();
    EXPECT_EQ(notchWindows(), windows);
    EXPECT_EQ(QDBusConnection::sessionBus().interface()->servicePid(busName).value(),
              static_cast<uint>(first.process().processId()));
}

TEST_F(SecondLaunchOnSessionBus, ANameHeldByAProgramThatDoesNotAnswerEndsTheLaunchAndStaysItsOwn) {
    auto other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "other-program");
    ASSERT_TRUE(other.registerService(busName));
    NotchApplication::writeSettings();

    ASSERT_TRUE(second.runToEnd());
    EXPECT_EQ(second.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process().exitCode(), 1);
    const QString line = second.errors();
    EXPECT_TRUE(line.startsWith("vumo.notch: VumoNotch is already running but did not answer: "))
        << line.toStdString();
    EXPECT_EQ(line.count('\n'), 1) << line.toStdString();
    EXPECT_TRUE(notchWindows().empty());
    EXPECT_EQ(other.interface()->serviceOwner(busName).value(), other.baseService());
    QDBusConnection::disconnectFromBus("other-program");
}

TEST_F(SecondLaunchOnSessionBus, WithoutASessionBusEveryLaunchRuns) {
    QProcessEnvironment noBus;
    noBus.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    ASSERT_TRUE(first.launch({}, noBus));
    ASSERT_TRUE(second.start(noBus));
}

} // namespace
