/*
 * Drives BatteryService through a fake power source and checks both the state it reads and the
 * events it queues. The first test calls the static read() on its own source, while the fixture
 * tests give the fake a starting state, call start() and then announce changes. The reading at
 * start serves as a silent baseline, and later readings are compared with it to find plug, charge,
 * low-battery and low-power transitions.
 */
#include "VumoServices/battery/BatteryService.h"
#include "VumoPlatform/power/fake/FakePowerSource.h"

#include <gtest/gtest.h>

#include <limits>

#include <ostream>

using namespace vumo::services;
using vumo::platform::FakePowerSource;
using vumo::platform::PowerSource;
using vumo::platform::PowerSourceDescription;
using Change = PowerSource::Change;

namespace vumo::services {
// GoogleTest finds this printer by argument-dependent lookup, so it has to stand in the namespace
// of BatteryEvent and not in the anonymous one below.
void PrintTo(const BatteryEvent& e, std::ostream* os) {
    // Indexed by the numeric value of kind(), so the order must match the enumerators, and a kind
    // added at the end needs a name here or the index runs past the array.
    static const char* names[] = {"pluggedIn", "unplugged", "lowBattery", "lowPowerMode", "charged"};
    *os << names[static_cast<int>(e.kind())] << "(" << e.percentage() << ", " << e.isEnabled() << ")";
}
} // namespace vumo::services

namespace {

// The percentage is on a scale of 0 to 100 against a maximum of 100, so 55 is read back as 0.55.
// Both time estimates keep their defaults.
PowerSourceDescription battery(double percent, bool onMains, bool charging = false, bool charged = false) {
    PowerSourceDescription d;
    d.currentCapacity = percent;
    d.maxCapacity = 100;
    d.isOnMains = onMains;
    d.isCharging = charging;
    d.isCharged = charged;
    return d;
}

class BatteryServiceTest : public ::testing::Test {
protected:
    // Replaces the whole list before announcing the change, because the service reads the source
    // in response to the notice. Tests that want a state without a notice assign source.sources
    // directly.
    void set(PowerSourceDescription d) {
        source.sources = std::vector{d};
        source.change(Change::powerSources);
    }
    // Draining removes what it returns, so an expectation covers just the events since the
    // previous call.
    std::vector<BatteryEvent> events() { return service.events().drain(); }

    // Declared before the service, which is built from it and must be destroyed first.
    FakePowerSource source;
    BatteryService service{source};
};

} // namespace

TEST(BatteryRead, TakesTheFirstSourceWithTheDefaultsOfMissingValues) {
    FakePowerSource source;
    source.sources = std::nullopt;
    // The low-power flag is expected in the state even though the list of sources cannot be read.
    source.lowPower = true;
    EXPECT_EQ(BatteryService::read(source),
              (BatteryState{1.0, false, false, false, true, std::nullopt, true}))
        << "unreadable information: a present, full, unplugged battery";

    // An empty list differs from an unreadable one: here there is no battery, yet the percentage
    // still reads as full.
    source.sources = std::vector<PowerSourceDescription>{};
    source.lowPower = false;
    EXPECT_FALSE(BatteryService::read(source).isPresent) << "a desktop";
    EXPECT_EQ(BatteryService::read(source).percentage, 1.0);

    struct Row {
        std::optional<double> current, max;
        double percentage;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // A missing or non-finite maximum counts as 100, so 42 gives 0.42, and a missing or NaN
    // current level also counts as 100, giving 0.5 of 200. A maximum of 0 yields full instead of a
    // division by zero, and results outside the range are clamped: 105 of 100 becomes 1.0 and -5
    // becomes 0.0.
    for (const Row& row :
         {Row{42, std::nullopt, 0.42}, Row{42, 0, 1.0}, Row{30, 60, 0.5}, Row{std::nullopt, 200, 0.5},
          Row{105, 100, 1.0}, Row{130, std::nullopt, 1.0}, Row{-5, 100, 0.0}, Row{nan, 200, 0.5},
          Row{infinity, 100, 1.0}, Row{42, nan, 0.42}, Row{42, infinity, 0.42}, Row{42, -infinity, 0.42}}) {
        PowerSourceDescription d;
        d.currentCapacity = row.current;
        d.maxCapacity = row.max;
        // The second source would read as 0.1, a value no row expects, so picking the wrong source
        // fails.
        source.sources = std::vector{d, battery(10, true)};
        EXPECT_DOUBLE_EQ(BatteryService::read(source).percentage, row.percentage)
            << row.current.value_or(-1) << " of " << row.max.value_or(-1);
    }

    auto d = battery(50, false);
    // Set although the battery is not charging, so that an estimate taken from the wrong field
    // would show up as 600.
    d.timeToFullCharge = 600;
    // Both -1 and 0 mean that there is no estimate.
    for (double empty : {-1.0, 0.0}) {
        d.timeToEmpty = empty;
        source.sources = std::vector{d};
        EXPECT_FALSE(BatteryService::read(source).timeRemaining) << empty;
    }
    d.timeToEmpty = 5700;
    source.sources = std::vector{d};
    EXPECT_EQ(BatteryService::read(source).timeRemaining, 5700.0);
    // The 5700 seconds to empty are still set, but must not stand in for the missing time to full.
    d.isCharging = true;
    d.timeToFullCharge = std::nullopt;
    source.sources = std::vector{d};
    EXPECT_FALSE(BatteryService::read(source).timeRemaining) << "while charging only the time to full counts";
}

TEST_F(BatteryServiceTest, ReportsPlugChangesAndChargedInOrder) {
    source.sources = std::vector{battery(55, true)};
    service.start();
    EXPECT_TRUE(events().empty()) << "no event for the first state";

    set(battery(55, false));
    EXPECT_EQ(events(), std::vector{BatteryEvent::unplugged(0.55)});
    set(battery(54, false));
    EXPECT_TRUE(events().empty());
    set(battery(100, true, false, true));
    // One reading can carry two transitions; the plug event comes before the charged event.
    EXPECT_EQ(events(), (std::vector{BatteryEvent::pluggedIn(1.0), BatteryEvent::charged()}));
    set(battery(100, true, false, true));
    EXPECT_TRUE(events().empty());
}

TEST_F(BatteryServiceTest, LowBatteryFiresOncePerDischargeAndReArmsAboveThresholdPlusHysteresis) {
    source.sources = std::vector{battery(30, false)};
    service.start();
    set(battery(20, false));
    EXPECT_EQ(events(), std::vector{BatteryEvent::lowBattery(0.2)});
    // After the warning at 0.2 the level climbs no higher than 0.25, so the fall to 18 stays
    // silent. The 26 that follows passes 0.25, and the next fall to 19 warns again.
    for (double p : {19.0, 15.0, 24.0, 25.0, 18.0}) {
        set(battery(p, false));
    }
    EXPECT_TRUE(events().empty()) << "a rise to exactly threshold + 0.05 does not re-arm";

    set(battery(26, false));
    set(battery(19, false));
    EXPECT_EQ(events(), std::vector{BatteryEvent::lowBattery(0.19)});

    set(battery(19, true));
    set(battery(18, false));
    // The level has not risen at all since the last warning, so the new one comes from plugging
    // in. The unplug event precedes it.
    EXPECT_EQ(events(), (std::vector{BatteryEvent::pluggedIn(0.19), BatteryEvent::unplugged(0.18),
                                     BatteryEvent::lowBattery(0.18)}))
        << "plugging in re-arms";

    // Replugging re-arms the warning once more, but 0.15 lies above the new threshold of 0.1;
    // under the old 0.2 it would have warned.
    service.setLowBatteryThreshold(0.1);
    set(battery(15, true));
    set(battery(15, false));
    EXPECT_EQ(events(), (std::vector{BatteryEvent::pluggedIn(0.15), BatteryEvent::unplugged(0.15)}));
}

TEST_F(BatteryServiceTest, AlreadyLowAtStartWarnsAtTheFirstChange) {
    source.sources = std::vector{battery(10, false)};
    service.start();
    EXPECT_TRUE(events().empty());
    // Announces the same 10 percent again. The warning therefore depends on the level and on not
    // having warned yet, not on a fall through the threshold.
    source.change(Change::powerSources);
    EXPECT_EQ(events(), std::vector{BatteryEvent::lowBattery(0.1)});
}

TEST_F(BatteryServiceTest, AFirstReadingThatArrivesAfterStartIsRememberedSilently) {
    source.ready = false;
    source.sources = std::nullopt;
    service.start();
    source.ready = true;
    source.sources = std::vector{battery(10, true)};
    // If the unreadable state at start had been kept as an unplugged baseline, this notice would
    // report a plug-in. Instead the first real reading becomes the baseline.
    source.change(Change::ready);
    EXPECT_TRUE(events().empty());
    set(battery(10, false));
    EXPECT_EQ(events(), (std::vector{BatteryEvent::unplugged(0.1), BatteryEvent::lowBattery(0.1)}));
}

TEST_F(BatteryServiceTest, LowPowerModeIsReportedOnceForEachSwitch) {
    source.sources = std::vector{battery(80, false)};
    service.start();
    source.lowPower = true;
    source.change(Change::lowPowerMode);
    // A second notice without a switch in between must add nothing, and neither must the battery
    // change after it.
    source.change(Change::lowPowerMode);
    set(battery(79, false));
    source.lowPower = false;
    source.change(Change::lowPowerMode);
    EXPECT_EQ(events(), (std::vector{BatteryEvent::lowPowerMode(true), BatteryEvent::lowPowerMode(false)}));
}

TEST_F(BatteryServiceTest, APowerSourceChangeBeforeTheModeNoticeDoesNotSwallowTheMode) {
    source.sources = std::vector{battery(80, false)};
    service.start();
    source.lowPower = true;
    set(battery(79, false));
    // The battery change above was read while the mode was already on. If that reading had updated
    // the remembered mode, this notice would find no difference and the switch would be lost.
    source.change(Change::lowPowerMode);
    EXPECT_EQ(events(), std::vector{BatteryEvent::lowPowerMode(true)});
}

TEST_F(BatteryServiceTest, StartTwiceObservesOnceAndStopRemovesTheObservation) {
    source.sources = std::vector{battery(80, true)};
    service.start();
    service.start();
    EXPECT_EQ(source.observerCount(), 1u);
    set(battery(80, false));
    EXPECT_EQ(events().size(), 1u) << "one observation, one event";

    service.stop();
    EXPECT_EQ(source.observerCount(), 0u);
    set(battery(80, true));
    // Tries the second kind of change as well, since a leftover observer for either kind would
    // queue an event.
    source.lowPower = true;
    source.change(Change::lowPowerMode);
    EXPECT_TRUE(events().empty()) << "the low-power observation goes with stop() too";
}
