/*
 * Checks how LinuxPowerSource::describe turns a map of UPower device properties and the OnBattery
 * flag into a list of power sources, which is empty when there is no battery to describe.
 */
#include "VumoPlatform/power/linux/LinuxPowerSource.h"

#include <gtest/gtest.h>

using vumo::platform::LinuxPowerSource;

TEST(LinuxPowerSource, DescribesUPowerDeviceStates) {
    struct Row {
        uint state;
        // For states 1 to 6 the flag contradicts the expected onMains: state 2 comes with false
        // and still expects no mains. A result taken from the flag instead of the state would fail
        // there.
        bool onBattery;
        bool charging, charged, onMains;
    };
    // Unknown (0) follows UPower's OnBattery; a charge limit (pending charge, 5) is on mains.
    for (const Row& row : {Row{0, false, false, false, true}, Row{0, true, false, false, false},
                           Row{1, true, true, false, true}, Row{2, false, false, false, false},
                           Row{3, false, false, false, false}, Row{4, true, false, true, true},
                           Row{5, true, false, false, true}, Row{6, false, false, false, false}}) {
        const QVariantMap device{{"IsPresent", true},
                                 {"State", row.state},
                                 {"Percentage", 42.0},
                                 {"TimeToFull", qint64(0)},
                                 {"TimeToEmpty", qint64(600)}};
        const auto sources = LinuxPowerSource::describe(device, row.onBattery);
        ASSERT_EQ(sources.size(), 1u);
        const auto& d = sources.front();
        EXPECT_EQ(d.isCharging, row.charging) << row.state;
        EXPECT_EQ(d.isCharged, row.charged) << row.state;
        // The flag is printed too, because state 0 appears twice and the state alone would not
        // tell the rows apart.
        EXPECT_EQ(d.isOnMains, row.onMains) << row.state << " " << row.onBattery;
        EXPECT_EQ(d.currentCapacity, 42.0);
        EXPECT_EQ(d.maxCapacity, 100.0);
        EXPECT_EQ(d.timeToEmpty, 600.0);
    }
    EXPECT_TRUE(LinuxPowerSource::describe({{"IsPresent", false}, {"Percentage", 0.0}}, false).empty())
        << "a machine without a battery";
    // A map without IsPresent counts as no battery.
    EXPECT_TRUE(LinuxPowerSource::describe({}, false).empty());
}
