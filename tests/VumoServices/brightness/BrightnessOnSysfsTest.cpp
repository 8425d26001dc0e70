// The brightness service on a backlight tree in a temporary folder, writing through logind
// (python3-dbusmock) on the stand-in system bus.
#include "VumoPlatform/dbus/LogindSession.h"
#include "VumoPlatform/display/linux/SysfsBacklight.h"
#include "VumoPlatform/runtime/QtScheduler.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"
#include "VumoServices/brightness/BrightnessService.h"
#include "support/DBusMock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vumo::services;
using namespace vumo::platform;
using vumo::test::DBusMock;
using vumo::test::waitUntil;

namespace {

// Has to match the session "c1" added in startLogind(): the mock answers with this path, and the
// recorded calls are looked up under it.
const QString sessionPath = "/org/freedesktop/login1/session/c1";

void writeFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(text);
}

// The values are text, not numbers, so that a test can also write a maximum that does not parse.
void addDevice(const QDir& root, const QString& name, const QByteArray& max, const QByteArray& actual) {
    ASSERT_TRUE(root.mkpath(name));
    writeFile(root.filePath(name + "/max_brightness"), max + "\n");
    writeFile(root.filePath(name + "/brightness"), actual + "\n");
    writeFile(root.filePath(name + "/actual_brightness"), actual + "\n");
}

// logind with one session that this process belongs to, and the brightness call the mock lacks.
std::unique_ptr<DBusMock> startLogind() {
    QString error;
    auto logind =
        DBusMock::startTemplate("logind", DBusMock::Bus::system, "org.freedesktop.login1", {}, &error);
    EXPECT_TRUE(logind) << error.toStdString();
    if (!logind) {
        return nullptr;
    }
    const QString manager = "/org/freedesktop/login1";
    logind->call(manager, "org.freedesktop.DBus.Mock", "AddSession",
                 {QString("c1"), QString("seat0"), 1000u, QString("user"), true});
    // The last argument is Python that the mock runs: whatever process id is asked for, the answer
    // is session c1.
    EXPECT_TRUE(logind->addMethod(manager, "org.freedesktop.login1.Manager", "GetSessionByPID", "u", "o",
                                  "ret = dbus.ObjectPath('" + sessionPath + "')"));
    // The empty body means that the call is only recorded. No file in the tree changes when the
    // service sets a brightness.
    EXPECT_TRUE(
        logind->addMethod(sessionPath, "org.freedesktop.login1.Session", "SetBrightness", "ssu", "", ""));
    return logind;
}

} // namespace

TEST(BrightnessOnSysfs, ReadsTheBrightestDeviceAndWritesThroughTheSession) {
    auto logind = startLogind();
    ASSERT_TRUE(logind);
    QTemporaryDir tree;
    const QDir root(tree.path());
    addDevice(root, "acpi_video0", "15", "7");
    addDevice(root, "intel_backlight", "1000", "400");
    // A maximum that is not a number rules this device out. Of the other two, intel_backlight wins
    // with 1000 steps against 15.
    addDevice(root, "broken", "many", "3");

    // An id inherited from the environment could name a session that the mock does not have;
    // without it the session is found by process id.
    qunsetenv("XDG_SESSION_ID");
    LogindSession session(QDBusConnection::systemBus());
    SysfsBacklight backlight(session, tree.path());
    EXPECT_EQ(backlight.deviceName(), "intel_backlight");
    ThreadSerialQueue queue(BrightnessService::queueLabel);
    QtScheduler scheduler;
    BrightnessService service(backlight, queue, scheduler);
    EXPECT_EQ(service.source(), BrightnessState::Source::displayServices);
    // 400 of 1000 steps is 0.4, read from the files before any session is known.
    EXPECT_EQ(service.currentState(),
              (BrightnessState{0.4f, true, BrightnessState::Source::displayServices}));

    // Has to stay ahead of the first waitUntil: the reply that names the session is not handled
    // until events run.
    EXPECT_FALSE(service.set(0.5, 1)) << "no session known yet: nothing to send to";
    ASSERT_TRUE(waitUntil([&] { return session.isKnown(); }));
    EXPECT_TRUE(service.set(0.5, 1));
    // Above the range, so it is held to 1.0 and sent as 1000 steps, the device's maximum, where
    // 0.5 was sent as 500.
    EXPECT_TRUE(service.set(1.7, 1));
    // The calls reach the mock asynchronously, so both must be logged before their order and
    // arguments are compared.
    ASSERT_TRUE(waitUntil([&] { return logind->methodCalls(sessionPath, "SetBrightness").size() == 2; }));
    const auto calls = logind->methodCalls(sessionPath, "SetBrightness");
    EXPECT_EQ(calls[0], (QVariantList{QString("backlight"), QString("intel_backlight"), 500u}));
    EXPECT_EQ(calls[1], (QVariantList{QString("backlight"), QString("intel_backlight"), 1000u}));

    service.start();
    // Plays the kernel's part, as the mock leaves the files alone: 700 of 1000 steps must be
    // published as 0.7.
    writeFile(root.filePath("intel_backlight/actual_brightness"), "700\n");
    std::vector<BrightnessState> states;
    ASSERT_TRUE(waitUntil([&] {
        for (auto& s : service.states().drain()) {
            states.push_back(s);
        }
        return !states.empty();
    }));
    EXPECT_EQ(states.front(), (BrightnessState{0.7f, true, BrightnessState::Source::displayServices}));
}

TEST(BrightnessOnSysfs, ATreeWithoutADeviceIsUnavailable) {
    QTemporaryDir tree;
    // The folder is there but holds no attribute files, so it does not count as a device.
    QDir(tree.path()).mkpath("empty_device");
    LogindSession session(QDBusConnection::systemBus());
    SysfsBacklight backlight(session, tree.path());
    ThreadSerialQueue queue(BrightnessService::queueLabel);
    QtScheduler scheduler;
    BrightnessService service(backlight, queue, scheduler);
    EXPECT_FALSE(service.isAvailable());
    // With no device, reading and setting both report failure, and neither needs logind to be
    // running.
    EXPECT_FALSE(service.read(1));
    EXPECT_FALSE(service.set(0.5, 1));
}
