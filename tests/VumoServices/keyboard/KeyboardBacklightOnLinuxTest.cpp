// The keyboard backlight service on UPower's KbdBacklight, and on a kernel LED in a temporary
// folder written through logind, both python3-dbusmock on the stand-in system bus.
#include "VumoPlatform/dbus/LogindSession.h"
#include "VumoPlatform/keyboard/linux/LinuxKeyboardBacklight.h"
#include "VumoPlatform/runtime/QtScheduler.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"
#include "VumoServices/keyboard/KeyboardBacklightService.h"
#include "support/DBusMock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

using namespace vumo::services;
using namespace vumo::platform;
using vumo::test::DBusMock;
using vumo::test::waitUntil;

namespace {

const QString kbdPath = "/org/freedesktop/UPower/KbdBacklight";
const QString kbdInterface = "org.freedesktop.UPower.KbdBacklight";

// Returns nothing because ASSERT_TRUE can only be used in a void function; a failure leaves this
// function but not the calling test. The file is closed, and so written out, when `file` goes out
// of scope.
void writeFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(text);
}

// Gathers levels until `count` have come, then keeps listening for a while so that an unwanted
// extra level is caught too. `seen` belongs to the caller and is added to, not cleared; the result
// is a copy of it.
std::vector<double> collect(KeyboardBacklightService& service, std::vector<double>& seen, std::size_t count,
                            int quietMs = 300) {
    // Each check also drains the stream, so levels are moved into `seen` as a side effect of
    // waiting.
    const auto take = [&] {
        for (double level : service.levels().drain()) {
            seen.push_back(level);
        }
        return seen.size() >= count;
    };
    waitUntil(take, 5000);
    // Normally this runs its full `quietMs`, as its condition holds only when more than `count`
    // levels have come. Its result is ignored: the caller compares the returned list.
    waitUntil([&] { return take() && seen.size() > count; }, quietMs);
    return seen;
}

} // namespace

// UPower on the bus the backlight is made with, or on a system bus that answered only after launch
// (made with one that never connects).
class KeyboardBacklightOnUPower : public ::testing::TestWithParam<bool> {};

// Reads, follows and sets the level through a mock with a range of 0 to 1000, after first
// checking, in the late case, that the service reports itself unavailable.
TEST_P(KeyboardBacklightOnUPower, FollowsBrightnessChangedAndSetsThroughUPower) {
    const bool late = GetParam();
    QString error;
    auto upower =
        DBusMock::startTemplate("upower", DBusMock::Bus::system, "org.freedesktop.UPower", {}, &error);
    ASSERT_TRUE(upower) << error.toStdString();
    // The fixed answers give a level of 400 / 1000 = 0.4. SetBrightness does nothing but is
    // recorded, which is how the test sees what was set.
    ASSERT_TRUE(upower->addObject("/org/freedesktop/UPower", kbdPath, kbdInterface, {},
                                  {{"GetMaxBrightness", "", "i", "ret = 1000"},
                                   {"GetBrightness", "", "i", "ret = 400"},
                                   {"SetBrightness", "i", "", ""}}));
    // An empty folder, so no kernel LED can be found and take UPower's place.
    QTemporaryDir noLeds;
    const QDBusConnection first =
        late ? QDBusConnection::connectToBus(QStringLiteral("unix:path=/dev/null/no-bus"),
                                             QStringLiteral("none"))
             : QDBusConnection::systemBus();
    LogindSession session(first);
    LinuxKeyboardBacklight backlight(first, session, noLeds.path());
    ThreadSerialQueue queue(KeyboardBacklightService::queueLabel);
    QtScheduler scheduler;
    KeyboardBacklightService service(backlight, queue, scheduler);
    service.start();
    if (late) {
        // Waits until the backlight has given up on the first bus; attaching earlier would not
        // test the change from unavailable to available.
        ASSERT_TRUE(waitUntil([&] { return !backlight.reportsChanges(); })) << "settled without UPower";
        EXPECT_FALSE(service.isAvailable());
        session.attach(QDBusConnection::systemBus());
        backlight.attach(QDBusConnection::systemBus());
    }
    ASSERT_TRUE(waitUntil([&] { return service.isAvailable(); }));
    // The level is worked out as a float and then widened. 0.4f as a double is not the same number
    // as 0.4, so the expected value has to take the same path.
    EXPECT_EQ(service.read(), double(0.4f));

    std::vector<double> seen;
    for (int level : {403, 410}) {
        ASSERT_TRUE(upower->emitSignal(kbdPath, kbdInterface, "BrightnessChanged", "i", {level}));
    }
    // From 0.4, the signal 403 is a step of 0.003 and is dropped, while 410 is a step of 0.01 and
    // is published. The extra listening in collect() would reveal a second level.
    EXPECT_EQ(collect(service, seen, 1), std::vector{double(0.41f)}) << "403 is within 0.004 of 400";

    EXPECT_TRUE(service.set(0.55));
    ASSERT_TRUE(waitUntil([&] { return !upower->methodCalls(kbdPath, "SetBrightness").isEmpty(); }));
    // 0.55 of the maximum 1000 is 550.
    EXPECT_EQ(upower->methodCalls(kbdPath, "SetBrightness").first(), QVariantList{550});
}

INSTANTIATE_TEST_SUITE_P(AtLaunchOrLater, KeyboardBacklightOnUPower, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "BusAnsweringLater" : "BusAtLaunch");
});

// With no UPower mock, the level comes from files in a temporary folder, and writing goes by a
// call to logind's session and not to the file.
TEST(KeyboardBacklightOnLed, PollsTheLedAndWritesThroughTheSession) {
    QString error;
    auto logind =
        DBusMock::startTemplate("logind", DBusMock::Bus::system, "org.freedesktop.login1", {}, &error);
    ASSERT_TRUE(logind) << error.toStdString();
    const QString sessionPath = "/org/freedesktop/login1/session/c1";
    logind->call("/org/freedesktop/login1", "org.freedesktop.DBus.Mock", "AddSession",
                 {QString("c1"), QString("seat0"), 1000u, QString("user"), true});
    qputenv("XDG_SESSION_ID", "c1");
    // The three arguments are the subsystem, the device name and the value. The mock only records
    // the call, so the brightness file keeps what the test wrote.
    ASSERT_TRUE(
        logind->addMethod(sessionPath, "org.freedesktop.login1.Session", "SetBrightness", "ssu", "", ""));

    QTemporaryDir tree;
    const QDir leds(tree.path());
    // Both LEDs start with the same numbers, so the first reading can't tell which was chosen. The
    // later change to one file and the device name in the recorded call do.
    for (const QString name : {"input3::capslock", "platform::kbd_backlight"}) {
        ASSERT_TRUE(leds.mkpath(name));
        writeFile(leds.filePath(name + "/max_brightness"), "3\n");
        writeFile(leds.filePath(name + "/brightness"), "1\n");
    }

    LogindSession session(QDBusConnection::systemBus());
    LinuxKeyboardBacklight backlight(QDBusConnection::systemBus(), session, tree.path());
    ThreadSerialQueue queue(KeyboardBacklightService::queueLabel);
    QtScheduler scheduler;
    KeyboardBacklightService service(backlight, queue, scheduler);
    service.start();
    ASSERT_TRUE(waitUntil([&] { return service.isAvailable() && session.isKnown(); }))
        << "without UPower the LED is used";
    EXPECT_EQ(service.read(), double(1.0f / 3.0f));

    // Only the keyboard's LED changes, from 1 to 2 of 3; the caps lock LED stays at 1. Nothing
    // signals the change, so it has to be found by reading the file again.
    writeFile(leds.filePath("platform::kbd_backlight/brightness"), "2\n");
    std::vector<double> seen;
    EXPECT_EQ(collect(service, seen, 1), std::vector{double(2.0f / 3.0f)});

    EXPECT_TRUE(service.set(1.0));
    ASSERT_TRUE(waitUntil([&] { return !logind->methodCalls(sessionPath, "SetBrightness").isEmpty(); }));
    // 1.0 of the maximum 3 is 3, sent as an unsigned number to match the `u` in the signature.
    EXPECT_EQ(logind->methodCalls(sessionPath, "SetBrightness").first(),
              (QVariantList{QString("leds"), QString("platform::kbd_backlight"), 3u}));
    // The environment belongs to the whole process, so a later test would otherwise look for this
    // session.
    qunsetenv("XDG_SESSION_ID");
}
