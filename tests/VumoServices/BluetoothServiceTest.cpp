/*
 * Checks BluetoothService against a fake stack and a scheduler whose time moves when a test
 * advances it. The static helpers for symbols, battery levels and descriptions are tested as plain
 * functions. The fixture tests follow a connection through the service: the stack announces it,
 * the levels are read after a delay, and a connected event is queued, followed by a warning if the
 * battery is low. Disconnects are reported at once, and stop() or destruction must leave no
 * registration or timer behind.
 */
#include "VumoServices/bluetooth/BluetoothService.h"
#include "VumoKit/support/Uuid.h"
#include "VumoPlatform/bluetooth/fake/FakeBluetoothStack.h"
#include "VumoPlatform/runtime/fake/ManualScheduler.h"

#include <gtest/gtest.h>

using namespace vumo::services;
using namespace vumo::platform;

namespace {

// Leaves the third field empty, the one describe() falls back to when the name is missing. Passing
// false for the last argument makes a device that is paired but not connected.
BluetoothDeviceRecord record(std::string address, std::string name, bool connected = true) {
    return {std::move(address), std::move(name), std::nullopt, connected};
}

class BluetoothServiceTest : public ::testing::Test {
protected:
    std::vector<BluetoothEvent> events() { return service.events().drain(); }
    // Adds to the reports already there. Levels are percentages from 0 to 100, and the address may
    // be spelled differently from the one in the device record.
    void report(const std::string& address, std::map<std::string, double> levels) {
        stack.reports.push_back({address, std::move(levels)});
    }

    // The order of these members matters: the scheduler is built on the clock, and the service on
    // the stack and the scheduler, so the service is also destroyed first.
    FakeBluetoothStack stack;
    vumo::kit::ManualClock clock;
    ManualScheduler scheduler{clock};
    BluetoothService service{stack, scheduler};
};

} // namespace

TEST(BluetoothDevice, SymbolFollowsTheFirstMatchingNamePart) {
    // Matching ignores case. The Pro and Max names also contain "AirPods", so the longer names
    // have to win over the plain one. A name that matches nothing, even an empty one, gets the
    // headphones symbol.
    const std::vector<std::pair<std::string, std::string>> rows{
        {"Anna's AIRPODS PRO", "airpods.pro"},
        {"AirPods Max", "airpods.max"},
        {"AirPods", "airpods.gen3"},
        {"Beats Studio", "beats.headphones"},
        {"MX Mouse", "magicmouse.fill"},
        {"Magic Keyboard", "keyboard.fill"},
        {"Magic Trackpad", "trackpad.fill"},
        {"WH-1000XM4", "headphones"},
        {"", "headphones"},
    };
    for (const auto& [name, symbol] : rows) {
        EXPECT_EQ(BluetoothDevice::symbolFor(name), symbol) << name;
    }
}

TEST(BluetoothDevice, BatteryTableMatchesAddressesInAnySpellingAndIgnoresTheCaseForTheLowest) {
    // The reports use colons and capitals while the devices below use dashes and small letters, so
    // both sides must be brought to one spelling before they are matched.
    const auto table = BluetoothService::batteryTable(
        {{"AA:BB:CC:DD:EE:FF",
          {{"BatteryPercentLeft", 80}, {"BatteryPercentRight", 35}, {"BatteryPercentCase", 90}}},
         {"11:22:33:44:55:66", {{"BatteryPercentCase", 50}, {"BatteryPercent", 0}, {"Unrelated", 12}}},
         {"77:88:99:AA:BB:CC", {{"BatteryPercent", 0}}}});
    EXPECT_EQ(table.size(), 2u) << "a device with no level above 0 has no entry";

    BluetoothDevice buds{"aa-bb-cc-dd-ee-ff", "Buds", {}, {}, {}, {}, "headphones"};
    BluetoothService::applyBattery(buds, table);
    EXPECT_EQ(buds.batteryLeft, 0.8);
    EXPECT_EQ(buds.batteryRight, 0.35);
    EXPECT_EQ(buds.batteryCase, 0.9);
    // The lowest level is the smaller of left and right, 0.35. The case is left out, which the
    // second device proves: its case has 0.5, yet it has no lowest level.
    EXPECT_EQ(buds.lowestBattery(), 0.35);

    BluetoothDevice caseOnly{"11-22-33-44-55-66", "Case", {}, {}, {}, {}, "headphones"};
    BluetoothService::applyBattery(caseOnly, table);
    EXPECT_EQ(caseOnly.batteryCase, 0.5);
    EXPECT_FALSE(caseOnly.batteryPercent) << "a level of 0 is absent";
    EXPECT_FALSE(caseOnly.lowestBattery());
}

TEST(BluetoothDevice, DescribeFallsBackForNameAndAddress) {
    // Without a name the third field is used, and the symbol is derived from that resolved name.
    const auto named = BluetoothService::describe({"A1", std::nullopt, "Alias", true}, {});
    EXPECT_EQ(named.name, "Alias");
    EXPECT_EQ(named.symbol, "headphones");
    const auto anonymous = BluetoothService::describe({std::nullopt, std::nullopt, std::nullopt, true}, {});
    EXPECT_EQ(anonymous.name, "Device");
    // The identifier differs from run to run, so the test checks that it parses as a UUID.
    EXPECT_TRUE(vumo::kit::Uuid::fromString(anonymous.address))
        << "a random identifier for a missing address";
}

TEST_F(BluetoothServiceTest, StartNeedsAccessAndRegistersNothingWithout) {
    // One service goes through the three states, so a start that was turned down can be tried
    // again.
    for (auto [state, result] :
         {std::pair{BluetoothAuthorization::notDetermined, BluetoothService::StartResult::needsPermission},
          std::pair{BluetoothAuthorization::denied, BluetoothService::StartResult::denied},
          std::pair{BluetoothAuthorization::restricted, BluetoothService::StartResult::denied}}) {
        stack.authorizationState = state;
        EXPECT_EQ(service.start(), result);
        EXPECT_EQ(stack.connectRegistrations(), 0u);
    }
}

TEST_F(BluetoothServiceTest, ConnectReportsBatteryLaterAndWarnsOncePerConnection) {
    ASSERT_EQ(service.start(), BluetoothService::StartResult::started);
    // Below the warning level, and under an address spelled differently from the record's.
    report("AA:BB:CC:DD:EE:01", {{"BatteryPercent", 15}});
    const auto headset = record("aa-bb-cc-dd-ee-01", "AirPods Pro");

    stack.connect(headset);
    scheduler.advance(1.4);
    EXPECT_TRUE(events().empty()) << "levels are read 1.5 s after the connection";
    scheduler.advance(0.1);
    BluetoothDevice expected{"aa-bb-cc-dd-ee-01", "AirPods Pro", 0.15, {}, {}, {}, "airpods.pro"};
    // The connected event comes first, and both events carry the device with the level already
    // filled in.
    EXPECT_EQ(events(),
              (std::vector{BluetoothEvent::connected(expected), BluetoothEvent::lowBattery(expected, 0.15)}));

    // Connecting again without a disconnect in between repeats the connected event but not the
    // warning.
    stack.connect(headset);
    scheduler.advance(1.5);
    EXPECT_EQ(events(), std::vector{BluetoothEvent::connected(expected)}) << "one warning per connection";

    stack.disconnect(headset);
    // The symbol is still expected, as it depends on the name and not on a battery report.
    BluetoothDevice withoutLevels{"aa-bb-cc-dd-ee-01", "AirPods Pro", {}, {}, {}, {}, "airpods.pro"};
    EXPECT_EQ(events(), std::vector{BluetoothEvent::disconnected(withoutLevels)})
        << "at once, without levels";

    stack.connect(headset);
    scheduler.advance(1.5);
    // The two events are the connection and a second warning, because the disconnect forgot the
    // first one.
    EXPECT_EQ(events().size(), 2u) << "warned again after a disconnect";
}

TEST_F(BluetoothServiceTest, ADeviceWithoutBatteryOrAboveTheThresholdIsNotWarnedAbout) {
    service.start();
    // There is no report for the keyboard, which must still be announced, just without a level.
    // The mouse at 21 percent is above the point where a warning is due.
    report("BB", {{"BatteryPercent", 21}});
    stack.connect(record("AA", "Keyboard"));
    stack.connect(record("BB", "Mouse"));
    scheduler.advance(1.5);
    const auto seen = events();
    // Two events for two devices means that neither was warned about. The assertion also guards
    // the indexing below.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].kind(), BluetoothEvent::Kind::connected);
    EXPECT_FALSE(seen[0].device().lowestBattery());
    EXPECT_EQ(seen[1].device().batteryPercent, 0.21);
}

TEST_F(BluetoothServiceTest, DevicesConnectedAtStartGetDisconnectNotificationsOnly) {
    // Of these three records, just the speaker is both connected and addressable, which is why one
    // registration is expected.
    stack.paired = std::vector{record("AA", "Speaker"), record("BB", "Phone", false), record("", "Nameless")};
    service.start();
    EXPECT_EQ(stack.disconnectRegistrations(), 1u);
    // Longer than the 1.5 s delay, so a connected event wrongly scheduled for the speaker would
    // have arrived by now.
    scheduler.advance(2);
    EXPECT_TRUE(events().empty());
    stack.disconnect(record("AA", "Speaker"));
    ASSERT_EQ(events().size(), 1u);
    EXPECT_EQ(stack.disconnectRegistrations(), 0u) << "dropped once the device disconnected";
}

TEST_F(BluetoothServiceTest, StartTwiceKeepsOneRegistrationAndStopRemovesAll) {
    stack.paired = std::vector{record("AA", "Speaker")};
    service.start();
    service.start();
    EXPECT_EQ(stack.connectRegistrations(), 1u);
    EXPECT_EQ(stack.disconnectRegistrations(), 1u);
    stack.connect(record("BB", "Phone"));
    // The registration for a new device is made at once, without waiting for its levels to be
    // read.
    EXPECT_EQ(stack.disconnectRegistrations(), 2u);

    bool answered = false;
    // Leaves two pieces of delayed work pending at stop(): the report about the phone, which must
    // be dropped, and this answer, which must still arrive.
    service.requestPermission([&](bool) { answered = true; });
    service.stop();
    EXPECT_EQ(stack.connectRegistrations(), 0u);
    EXPECT_EQ(stack.disconnectRegistrations(), 0u);
    stack.connect(record("CC", "Watch"));
    stack.disconnect(record("AA", "Speaker"));
    scheduler.advance(1.5);
    EXPECT_TRUE(events().empty()) << "not even the connection made before stop() is reported late";
    EXPECT_TRUE(answered) << "a permission request is answered all the same";
    EXPECT_EQ(scheduler.activeCount(), 0u);
}

TEST_F(BluetoothServiceTest, RequestPermissionAnswersHalfASecondLater) {
    stack.authorizationState = BluetoothAuthorization::notDetermined;
    std::vector<bool> answers;
    service.requestPermission([&](bool granted) { answers.push_back(granted); });
    // The stack is asked immediately; it is the answer that waits.
    EXPECT_EQ(stack.authorizationRequests, 1);
    scheduler.advance(0.49);
    EXPECT_TRUE(answers.empty());
    scheduler.advance(0.01);
    EXPECT_EQ(answers, std::vector{true});

    stack.authorizationState = BluetoothAuthorization::notDetermined;
    // The stack now leaves the state undetermined after the request, which counts as not granted.
    stack.grantedAuthorization = BluetoothAuthorization::notDetermined;
    service.requestPermission([&](bool granted) { answers.push_back(granted); });
    scheduler.advance(0.5);
    EXPECT_EQ(answers, (std::vector{true, false}));
}

TEST_F(BluetoothServiceTest, ConnectedDevicesComeWithTheirLevels) {
    stack.paired = std::vector{record("AA:01", "Speaker"), record("BB:02", "Phone", false)};
    report("AA:01", {{"BatteryPercent", 64}});
    // Works without start(). The phone is filtered out because it is not connected.
    const auto devices = service.connectedDevices();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].batteryPercent, 0.64);
    // An unreadable list of paired devices is treated as an empty one.
    stack.paired = std::nullopt;
    EXPECT_TRUE(service.connectedDevices().empty());
}

TEST_F(BluetoothServiceTest, NothingRunsAfterTheServiceIsGone) {
    // A separate instance that the test can destroy while the stack and the scheduler live on.
    auto owned = std::make_unique<BluetoothService>(stack, scheduler);
    owned->start();
    stack.connect(record("AA", "Speaker"));
    bool answered = false;
    owned->requestPermission([&](bool) { answered = true; });
    owned.reset();
    EXPECT_EQ(scheduler.activeCount(), 0u);
    scheduler.advance(2);
    // Unlike stop(), destruction drops a pending permission answer, since a late callback could
    // reach an owner that no longer expects it.
    EXPECT_FALSE(answered);
}
