// The private peers that tests/harness/vumo-test-env starts must answer, and must be this test's own:
// every integration test relies on that isolation.
#include "support/DBusMock.h"
#include "support/RunTool.h"

#include <QString>

#include <gtest/gtest.h>

using vumo::test::runTool;

// Checks the surroundings the integration tests run in. The first test looks for the test's own
// runtime folder in both bus addresses, then puts a question to each bus, the sound server and the
// display through command-line tools. The second starts a mocked UPower on the system bus, adds a
// method to it, calls it and reads the call back from the mock's record.
TEST(TestPeers, PrivateBusesPulseAndDisplayAnswer) {
    const QString runtime = qEnvironmentVariable("VUMO_TEST_RUNTIME");
    // Must be checked first: every string contains the empty one, so the address checks below
    // would pass without proving anything.
    ASSERT_FALSE(runtime.isEmpty());
    EXPECT_TRUE(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS").contains(runtime));
    EXPECT_TRUE(qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS").contains(runtime));
    // GetId is answered by the bus daemon itself, so no other service has to be running.
    for (const char* bus : {"--session", "--system"}) {
        EXPECT_EQ(runTool("dbus-send", {bus, "--print-reply", "--dest=org.freedesktop.DBus",
                                        "/org/freedesktop/DBus", "org.freedesktop.DBus.GetId"})
                      .exitCode,
                  0)
            << bus;
    }
    const auto sinks = runTool("pactl", {"list", "short", "sinks"});
    EXPECT_EQ(sinks.exitCode, 0);
    EXPECT_TRUE(sinks.output.contains("nullA") && sinks.output.contains("nullB"))
        << sinks.output.toStdString();
    const auto display = runTool("xdpyinfo", {});
    EXPECT_EQ(display.exitCode, 0);
    EXPECT_TRUE(display.output.contains("1512x982")) << "the default test screen";
}

TEST(TestPeers, DBusMockTemplateRunsOnThePrivateSystemBusAndRecordsCalls) {
    using vumo::test::DBusMock;
    QString error;
    auto mock =
        DBusMock::startTemplate("upower", DBusMock::Bus::system, "org.freedesktop.UPower", {}, &error);
    ASSERT_TRUE(mock) << error.toStdString();
    const QString path = "/org/freedesktop/UPower";
    // Takes one string and returns one; the last argument is the Python body the mock runs, which
    // hands back its first argument.
    ASSERT_TRUE(mock->addMethod(path, "org.example.Test", "Echo", "s", "s", "ret = args[0]"));
    const auto reply = mock->call(path, "org.example.Test", "Echo", {QString("hello")});
    // A D-Bus error also arrives as a message, so the type is checked before the arguments are
    // read.
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(reply.arguments().value(0).toString(), "hello");
    const auto calls = mock->methodCalls(path, "Echo");
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls.first().value(0).toString(), "hello");
}
