// The private peers that tests/harness/vumo-test-env starts must answer, and must be this test's own:
// every integration test relies on that isolation.
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

namespace {

struct Result {
    int exitCode;
    QString output;
};

Result run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(10000)) {
        return {-1, {}};
    }
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput())};
}

} // namespace

TEST(TestPeers, PrivateBusesPulseAndDisplayAnswer) {
    const QString runtime = qEnvironmentVariable("VUMO_TEST_RUNTIME");
    ASSERT_FALSE(runtime.isEmpty());
    EXPECT_TRUE(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS").contains(runtime));
    EXPECT_TRUE(qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS").contains(runtime));
    for (const char* bus : {"--session", "--system"}) {
        EXPECT_EQ(run("dbus-send", {bus, "--print-reply", "--dest=org.freedesktop.DBus",
                                    "/org/freedesktop/DBus", "org.freedesktop.DBus.GetId"})
                      .exitCode,
                  0)
            << bus;
    }
    const auto sinks = run("pactl", {"list", "short", "sinks"});
    EXPECT_EQ(sinks.exitCode, 0);
    EXPECT_TRUE(sinks.output.contains("nullA") && sinks.output.contains("nullB"))
        << sinks.output.toStdString();
    const auto display = run("xdpyinfo", {});
    EXPECT_EQ(display.exitCode, 0);
    EXPECT_TRUE(display.output.contains("1512x982")) << "the default test screen";
}
