// The battery service on UPower and power-profiles-daemon (python3-dbusmock) on the stand-in system bus,
// and on a power_supply tree in a temporary folder where UPower is absent.
#include "VumoPlatform/power/linux/LinuxPowerSource.h"
#include "VumoPlatform/runtime/QtScheduler.h"
#include "VumoServices/battery/BatteryService.h"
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

// UPower device types and states.
constexpr uint batteryType = 2;
constexpr uint charging = 1, discharging = 2, fullyCharged = 4, pendingCharge = 5;

// The source and the service are members and so are constructed before SetUp starts the two mocks.
// They have to cope with daemons that appear on the bus after them, and tests must call
// service.start() themselves.
class BatteryOnUPower : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        upower =
            DBusMock::startTemplate("upower", DBusMock::Bus::system, "org.freedesktop.UPower", {}, &error);
        ASSERT_TRUE(upower) << error.toStdString();
        profiles = DBusMock::startTemplate("power_profiles_daemon", DBusMock::Bus::system,
                                           "net.hadess.PowerProfiles", {}, &error);
        ASSERT_TRUE(profiles) << error.toStdString();
    }

    // The percentage is passed a second time as the energy, against a full energy of 100, so the
    // two agree: 55 means 55 of 100. Times are in seconds, and 0 means that no estimate is known.
    void setDisplayDevice(uint state, double percentage, qint64 toEmpty = 0, qint64 toFull = 0) {
        const auto reply =
            upower->call("/org/freedesktop/UPower", "org.freedesktop.DBus.Mock", "SetupDisplayDevice",
                         {batteryType, state, percentage, percentage, 100.0, 10.0, toEmpty, toFull, true,
                          QString("battery"), 1u});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

    // Waits for `expected` events, then a little longer to see that no others follow.
    void expectEvents(const std::vector<BatteryEvent>& expected) {
        std::vector<BatteryEvent> seen;
        // Draining removes the events from the stream, so they are gathered in `seen` across the
        // polls.
        const auto collect = [&] {
            for (auto& e : service.events().drain()) {
                seen.push_back(e);
            }
            return seen.size() >= expected.size();
        };
        EXPECT_TRUE(waitUntil(collect, 5000));
        // Ends early on a surplus event and otherwise runs its 400 ms; the comparison below
        // decides, so the result is not used. With nothing expected, the first wait ends at once
        // and this one is the whole check for silence.
        waitUntil([&] { return collect() && seen.size() > expected.size(); }, 400);
        EXPECT_EQ(seen, expected);
    }

    std::unique_ptr<DBusMock> upower;
    std::unique_ptr<DBusMock> profiles;
    QtScheduler scheduler;
    LinuxPowerSource source{QDBusConnection::systemBus(), scheduler};
    BatteryService service{source};
};

} // namespace

TEST_F(BatteryOnUPower, DrivingTheDisplayDeviceAndTheProfileGivesExactlyTheEvents) {
    // Set before start(), so that charging at 80% is the first thing read and not a change.
    setDisplayDevice(charging, 80, 0, 1800);
    service.start();
    // The properties are fetched asynchronously; before isReady() the state does not yet reflect
    // the mock.
    ASSERT_TRUE(waitUntil([&] { return source.isReady(); }));
    const BatteryState first = service.currentState();
    EXPECT_DOUBLE_EQ(first.percentage, 0.8);
    EXPECT_TRUE(first.isCharging && first.isPluggedIn && first.isPresent);
    // While charging, the time remaining is the time to full. Once discharging, below, it is the
    // time to empty, 5700 s.
    EXPECT_EQ(first.timeRemaining, 1800.0);
    // The first reading is a starting point, not news, so being plugged in at the start gives no
    // event.
    expectEvents({});

    setDisplayDevice(discharging, 55, 5700);
    expectEvents({BatteryEvent::unplugged(0.55)});
    EXPECT_EQ(service.currentState().timeRemaining, 5700.0);

    setDisplayDevice(discharging, 15, 600);
    // Still unplugged, so the drop from 55% to 15% gives the warning alone and no second unplugged
    // event.
    expectEvents({BatteryEvent::lowBattery(0.15)});

    // A charge limit holding the battery on mains is plugged in, and stays quiet while held.
    setDisplayDevice(pendingCharge, 15);
    expectEvents({BatteryEvent::pluggedIn(0.15)});
    setDisplayDevice(pendingCharge, 15);
    expectEvents({});

    setDisplayDevice(fullyCharged, 100);
    // The battery already counted as plugged in under the charge limit, so reaching full gives
    // only this one event.
    expectEvents({BatteryEvent::charged()});

    ASSERT_TRUE(profiles->updateProperties("/net/hadess/PowerProfiles", "net.hadess.PowerProfiles",
                                           {{"ActiveProfile", "power-saver"}}));
    expectEvents({BatteryEvent::lowPowerMode(true)});
    ASSERT_TRUE(profiles->updateProperties("/net/hadess/PowerProfiles", "net.hadess.PowerProfiles",
                                           {{"ActiveProfile", "balanced"}}));
    expectEvents({BatteryEvent::lowPowerMode(false)});

    service.stop();
    // Going from full on mains to discharging would be an unplugged event if the service were
    // still listening.
    setDisplayDevice(discharging, 90);
    expectEvents({});
}

namespace {

// Ends the text with a newline, as the kernel's attribute files do, so the reader has to cope with
// it.
void writeFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(text + "\n");
}

// A power_supply class folder: each supply a folder of attribute files.
void addSupply(const QDir& root, const QString& name, const std::map<QString, QByteArray>& attributes) {
    ASSERT_TRUE(root.mkpath(name));
    for (const auto& [file, value] : attributes) {
        writeFile(root.filePath(name + "/" + file), value);
    }
}

// Builds a new source and service for each call, so a test can edit the tree and call again to
// have it read afresh. UPower must not be on the bus, or the folder would not be what is read.
BatteryState stateWithoutUPower(const QString& powerSupplyRoot) {
    QtScheduler scheduler;
    LinuxPowerSource source{QDBusConnection::systemBus(), scheduler, powerSupplyRoot};
    BatteryService service{source};
    service.start();
    EXPECT_TRUE(waitUntil([&] { return source.isReady(); }));
    return service.currentState();
}

} // namespace

TEST(BatteryWithoutUPower, ReadsTheKernelPowerSupplyClass) {
    EXPECT_EQ(stateWithoutUPower("/nonexistent/power_supply"), BatteryState{})
        << "nothing to read: a present, full, unplugged battery";

    QTemporaryDir laptop;
    const QDir root(laptop.path());
    addSupply(root, "AC", {{"type", "Mains"}, {"online", "0"}});
    addSupply(root, "BAT0",
              {{"type", "Battery"},
               {"present", "1"},
               {"capacity", "55"},
               {"status", "Discharging"},
               {"time_to_empty_now", "3600"}});
    // A peripheral's battery, marked by its scope. Its 5% must not replace or blend with the 55%
    // of BAT0.
    addSupply(root, "hidpp_battery_0", {{"type", "Battery"}, {"scope", "Device"}, {"capacity", "5"}});
    EXPECT_EQ(stateWithoutUPower(laptop.path()),
              (BatteryState{0.55, false, false, false, false, 3600.0, true}));

    // A charge limit on mains: "Not charging" below full is still plugged in.
    writeFile(root.filePath("AC/online"), "1");
    writeFile(root.filePath("BAT0/status"), "Not charging");
    // Without the estimate file the time remaining becomes nullopt, not 0 and not the earlier
    // 3600.
    QFile::remove(root.filePath("BAT0/time_to_empty_now"));
    EXPECT_EQ(stateWithoutUPower(laptop.path()),
              (BatteryState{0.55, false, true, false, false, std::nullopt, true}));

    QTemporaryDir desktop;
    addSupply(QDir(desktop.path()), "hidpp_battery_0",
              {{"type", "Battery"}, {"scope", "Device"}, {"capacity", "80"}});
    EXPECT_FALSE(stateWithoutUPower(desktop.path()).isPresent) << "a mouse battery is not the machine's";
}
