// The battery service on UPower and power-profiles-daemon (python3-dbusmock) on the stand-in system bus.
#include "VumoPlatform/power/linux/UPowerPowerSource.h"
#include "VumoPlatform/runtime/QtScheduler.h"
#include "VumoServices/battery/BatteryService.h"
#include "support/DBusMock.h"

#include <gtest/gtest.h>

using namespace vumo::services;
using namespace vumo::platform;
using vumo::test::DBusMock;
using vumo::test::waitUntil;

namespace {

// UPower device types and states.
constexpr uint batteryType = 2;
constexpr uint charging = 1, discharging = 2, fullyCharged = 4, pendingCharge = 5;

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
        const auto collect = [&] {
            for (auto& e : service.events().drain()) {
                seen.push_back(e);
            }
            return seen.size() >= expected.size();
        };
        EXPECT_TRUE(waitUntil(collect, 5000));
        waitUntil([&] { return collect() && seen.size() > expected.size(); }, 400);
        EXPECT_EQ(seen, expected);
    }

    std::unique_ptr<DBusMock> upower;
    std::unique_ptr<DBusMock> profiles;
    QtScheduler scheduler;
    UPowerPowerSource source{QDBusConnection::systemBus(), scheduler};
    BatteryService service{source};
};

} // namespace

TEST_F(BatteryOnUPower, DrivingTheDisplayDeviceAndTheProfileGivesExactlyTheEvents) {
    setDisplayDevice(charging, 80, 0, 1800);
    service.start();
    ASSERT_TRUE(waitUntil([&] { return source.isReady(); }));
    const BatteryState first = service.currentState();
    EXPECT_DOUBLE_EQ(first.percentage, 0.8);
    EXPECT_TRUE(first.isCharging && first.isPluggedIn && first.isPresent);
    EXPECT_EQ(first.timeRemaining, 1800.0);
    expectEvents({});

    setDisplayDevice(discharging, 55, 5700);
    expectEvents({BatteryEvent::unplugged(0.55)});
    EXPECT_EQ(service.currentState().timeRemaining, 5700.0);

    setDisplayDevice(discharging, 15, 600);
    expectEvents({BatteryEvent::lowBattery(0.15)});

    // A charge limit holding the battery on mains is plugged in, and stays quiet while held.
    setDisplayDevice(pendingCharge, 15);
    expectEvents({BatteryEvent::pluggedIn(0.15)});
    setDisplayDevice(pendingCharge, 15);
    expectEvents({});

    setDisplayDevice(fullyCharged, 100);
    expectEvents({BatteryEvent::charged()});

    ASSERT_TRUE(profiles->updateProperties("/net/hadess/PowerProfiles", "net.hadess.PowerProfiles",
                                           {{"ActiveProfile", "power-saver"}}));
    expectEvents({BatteryEvent::lowPowerMode(true)});
    ASSERT_TRUE(profiles->updateProperties("/net/hadess/PowerProfiles", "net.hadess.PowerProfiles",
                                           {{"ActiveProfile", "balanced"}}));
    expectEvents({BatteryEvent::lowPowerMode(false)});

    service.stop();
    setDisplayDevice(discharging, 90);
    expectEvents({});
}

TEST(BatteryWithoutUPower, ReportsAPresentFullBatteryAndNoEvents) {
    QtScheduler scheduler;
    UPowerPowerSource source{QDBusConnection::systemBus(), scheduler};
    BatteryService service{source};
    service.start();
    ASSERT_TRUE(waitUntil([&] { return source.isReady(); }));
    EXPECT_EQ(service.currentState(), BatteryState{});
}
