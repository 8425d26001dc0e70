// The VumoNotch executable started a second time in one user session, on the test's own X server and
// session bus: the running one opens its Desk and the new one ends at once, having shown nothing.
#include "support/X11Session.h"

#include "support/DragSourceApp.h"
#include "support/NotchApplication.h"
#include "support/WaitUntil.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

using vumo::test::DragSourceApp;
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

// A quit while To PDF works on a large picture gives the action up at once: the name goes first, so
// a launch right after the quit runs, and nothing the action wrote is left behind.
TEST_F(SecondLaunchOnSessionBus, AQuitDuringALongFileActionLeavesNothingAndALaunchRightAfterRuns) {
    QTemporaryDir files;
    const QString picture = files.filePath("large.png");
    session.run("/usr/bin/vips", {"black", picture, "8000", "8000", "--bands", "3"});
    DragSourceApp source;
    ASSERT_NO_FATAL_FAILURE(source.start({"files", picture}));
    ASSERT_TRUE(first.launch());
    ASSERT_TRUE(waitUntil([&] { return NotchApplication::logged("drag monitors installed: 2"); }));

    // To PDF is the fourth of the eight lanes a picture offers over the armed notch's 704 points.
    const int toPDF = first.centre() - 352 + 88 * 3 + 44;
    session.dragThrough(
        {100, 400}, {{first.centre(), 3}, {toPDF, 60}}, [&] { return source.output().contains("dragging"); },
        [&] { return first.lastState() == "dropTarget"; });
    session.run("/usr/bin/xdotool", {"mouseup", "1"});
    const QString pipelines = qEnvironmentVariable("XDG_DATA_HOME") + "/Vumo/Pipelines";
    // The action makes its output folder as it starts.
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(pipelines); })) << first.output().toStdString();

    first.process().terminate();
    ASSERT_TRUE(waitUntil([&] {
        return !QDBusConnection::sessionBus().interface()->isServiceRegistered(busName).value();
    })) << "the quitting one gives up the name";
    ASSERT_TRUE(second.launch());
    EXPECT_TRUE(waitUntil([&] {
        return QDBusConnection::sessionBus().interface()->servicePid(busName).value() ==
               static_cast<uint>(second.process().processId());
    })) << second.output().toStdString();
    // waitForFinished() answers false for a process that has already ended.
    EXPECT_TRUE(first.process().state() == QProcess::NotRunning || first.process().waitForFinished(30000));
    EXPECT_EQ(QDir(pipelines).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{});
    EXPECT_EQ(second.process().state(), QProcess::Running) << second.output().toStdString();
}

// An instance on its way out holds the name a moment longer and answers nothing: a launch then waits
// for it to end and takes its place.
TEST_F(SecondLaunchOnSessionBus, ALaunchWaitsForAnInstanceOnItsWayOutAndRuns) {
    QProcess leaving;
    leaving.setProcessChannelMode(QProcess::MergedChannels);
    // Holds the name, reads no message, gives the name up after a second and ends a second later.
    leaving.start("/usr/bin/python3", {"-c", "import dbus, sys, time\n"
                                             "bus = dbus.SessionBus()\n"
                                             "bus.request_name('" +
                                                 busName +
                                                 "', dbus.bus.NAME_FLAG_DO_NOT_QUEUE)\n"
                                                 "print('held', flush=True)\n"
                                                 "time.sleep(1)\n"
                                                 "bus.release_name('" +
                                                 busName +
                                                 "')\n"
                                                 "time.sleep(1)\n"});
    ASSERT_TRUE(waitUntil([&] { return leaving.readAll().contains("held"); }));

    ASSERT_TRUE(second.launch()) << second.output().toStdString();
    EXPECT_EQ(leaving.state(), QProcess::NotRunning) << "the launch ran once the other one had ended";
    EXPECT_EQ(QDBusConnection::sessionBus().interface()->servicePid(busName).value(),
              static_cast<uint>(second.process().processId()));
    EXPECT_FALSE(second.errors().contains("did not answer")) << second.errors().toStdString();
}

TEST_F(SecondLaunchOnSessionBus, WithoutASessionBusEveryLaunchRuns) {
    QProcessEnvironment noBus;
    noBus.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    ASSERT_TRUE(first.launch({}, noBus));
    ASSERT_TRUE(second.start(noBus));
}

} // namespace
