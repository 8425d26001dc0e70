// The Bluetooth service on BlueZ (python3-dbusmock bluez5) on the stand-in system bus.
#include "VumoPlatform/bluetooth/linux/BlueZBluetoothStack.h"
#include "VumoPlatform/runtime/QtScheduler.h"
#include "VumoServices/bluetooth/BluetoothService.h"
#include "support/DBusMock.h"

#include <QDBusObjectPath>

#include <gtest/gtest.h>

using namespace vumo::services;
using namespace vumo::platform;
using vumo::test::DBusMock;
using vumo::test::waitUntil;

namespace {

const QString bluezMock = "org.bluez.Mock";

// The stack is a member and so is constructed before SetUp puts BlueZ on the bus. That is why the
// tests wait for the authorization before they start the service.
class BluetoothOnBlueZ : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        bluez = DBusMock::startTemplate("bluez5", DBusMock::Bus::system, "org.bluez", {}, &error);
        ASSERT_TRUE(bluez) << error.toStdString();
        // The devices are added under hci0, so the adapter has to exist first.
        ASSERT_EQ(bluez->call("/", bluezMock, "AddAdapter", {QString("hci0"), QString("laptop")}).type(),
                  QDBusMessage::ReplyMessage);
    }

    // Returns the object path of the new device, which the other helpers take. On an error reply
    // value(0) yields an empty string instead of reading past the end of the list.
    QString addDevice(const QString& address, const QString& alias) {
        const auto reply = bluez->call("/", bluezMock, "AddDevice", {QString("hci0"), address, alias});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return reply.arguments().value(0).toString();
    }

    // A battery that BlueZ adds to a device it already announced.
    void addBattery(const QString& device, uchar percentage) {
        // The level has to stay a uchar inside the variant, because BlueZ sends it as a D-Bus
        // byte; a plain int would go out as another type.
        const QVariantMap properties{{"Percentage", QVariant::fromValue(percentage)}};
        ASSERT_TRUE(bluez->addProperties(device, "org.bluez.Battery1", properties));
        // Adding the properties makes them readable, and this signal is what announces the
        // interface to clients. It comes second, so that a client that reads on hearing it finds
        // the level in place.
        ASSERT_TRUE(bluez->emitSignal(
            "/", "org.freedesktop.DBus.ObjectManager", "InterfacesAdded", "oa{sa{sv}}",
            {QVariant::fromValue(QDBusObjectPath(device)), QVariantMap{{"org.bluez.Battery1", properties}}}));
    }

    void call(const QString& device, const QString& method) {
        const auto reply = bluez->call(device, "org.bluez.Device1", method);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

    // Waits for `expected`, then `quietMs` longer to see that nothing follows.
    void expectEvents(const std::vector<BluetoothEvent>& expected, int quietMs = 300) {
        std::vector<BluetoothEvent> seen;
        const auto collect = [&] {
            for (auto& e : service.events().drain()) {
                seen.push_back(e);
            }
            return seen.size() >= expected.size();
        };
        EXPECT_TRUE(waitUntil(collect, 5000));
        // Ends early if too many events come and otherwise lasts for `quietMs`. With nothing
        // expected, this is the whole check, as the wait above ends at once.
        waitUntil([&] { return collect() && seen.size() > expected.size(); }, quietMs);
        // Compared first and fatally, so that a surplus or missing event is reported by its count.
        ASSERT_EQ(seen.size(), expected.size());
        EXPECT_TRUE(seen == expected);
    }

    std::unique_ptr<DBusMock> bluez;
    QtScheduler scheduler;
    BlueZBluetoothStack stack{QDBusConnection::systemBus()};
    BluetoothService service{stack, scheduler};
};

} // namespace

TEST_F(BluetoothOnBlueZ, ConnectingADeviceWithABatteryThatAppearsLaterWarnsOnce) {
    // The stack learns of the daemon asynchronously. Started before that, the service would answer
    // needsPermission, as it does without BlueZ.
    ASSERT_TRUE(waitUntil([&] { return stack.authorization() == BluetoothAuthorization::allowedAlways; }));
    ASSERT_EQ(service.start(), BluetoothService::StartResult::started);

    const QString buds = addDevice("AA:BB:CC:DD:EE:01", "AirPods Pro");
    call(buds, "Connect");
    // The level comes after the connection, yet the connected event expected below already carries
    // it. The service therefore holds that event back for a while to let a battery appear.
    addBattery(buds, 15);
    // 15% becomes 0.15. The three empty fields stay unset, as only one level was given, and the
    // last field is the icon.
    BluetoothDevice withBattery{"AA:BB:CC:DD:EE:01", "AirPods Pro", 0.15, {}, {}, {}, "airpods.pro"};
    expectEvents({BluetoothEvent::connected(withBattery), BluetoothEvent::lowBattery(withBattery, 0.15)});
    EXPECT_TRUE(service.connectedDevices() == std::vector{withBattery});

    const QString keyboard = addDevice("AA:BB:CC:DD:EE:02", "Magic Keyboard");
    call(keyboard, "Connect");
    // This device never gets a battery, so its event comes once the wait for one is over, with no
    // level and no warning.
    expectEvents({BluetoothEvent::connected(
        {"AA:BB:CC:DD:EE:02", "Magic Keyboard", {}, {}, {}, {}, "keyboard.fill"})});

    call(buds, "Disconnect");
    // The disconnected event carries no level, although 0.15 was known while the device was
    // connected.
    expectEvents(
        {BluetoothEvent::disconnected({"AA:BB:CC:DD:EE:01", "AirPods Pro", {}, {}, {}, {}, "airpods.pro"})});

    // Removing a connected device disconnects it.
    ASSERT_EQ(bluez
                  ->call("/org/bluez/hci0", "org.bluez.Adapter1", "RemoveDevice",
                         {QVariant::fromValue(QDBusObjectPath(keyboard))})
                  .type(),
              QDBusMessage::ReplyMessage);
    expectEvents({BluetoothEvent::disconnected(
        {"AA:BB:CC:DD:EE:02", "Magic Keyboard", {}, {}, {}, {}, "keyboard.fill"})});
}

TEST_F(BluetoothOnBlueZ, StopEndsTheNotifications) {
    ASSERT_TRUE(waitUntil([&] { return stack.authorization() == BluetoothAuthorization::allowedAlways; }));
    service.start();
    service.stop();
    // The device does connect on the bus, so only the stopped service can account for the silence.
    call(addDevice("AA:BB:CC:DD:EE:03", "Speaker"), "Connect");
    expectEvents({}, 2000); // longer than the wait for battery levels
}

TEST_F(BluetoothOnBlueZ, DevicesOfADaemonThatGoesAwayDisconnect) {
    ASSERT_TRUE(waitUntil([&] { return stack.authorization() == BluetoothAuthorization::allowedAlways; }));
    service.start();
    call(addDevice("AA:BB:CC:DD:EE:04", "Speaker"), "Connect");
    const BluetoothDevice speaker{"AA:BB:CC:DD:EE:04", "Speaker", {}, {}, {}, {}, "headphones"};
    expectEvents({BluetoothEvent::connected(speaker)});
    // Ending the mock takes org.bluez off the bus without a Disconnect for the speaker. The
    // service has to conclude from the loss of the daemon that the device is gone.
    bluez.reset();
    expectEvents({BluetoothEvent::disconnected(speaker)});
    // Back to the undecided value, not to a refusal, so BlueZ can be noticed again when it
    // returns.
    EXPECT_EQ(stack.authorization(), BluetoothAuthorization::notDetermined);
}

TEST(BluetoothWithoutBlueZ, NeedsPermissionAndTheRequestAnswersNoInTime) {
    QtScheduler scheduler;
    BlueZBluetoothStack stack{QDBusConnection::systemBus()};
    BluetoothService service{stack, scheduler};
    EXPECT_EQ(service.start(), BluetoothService::StartResult::needsPermission);
    // Empty until the callback runs, which keeps "no answer yet" apart from the answer false.
    std::optional<bool> answer;
    service.requestPermission([&](bool granted) { answer = granted; });
    // Without a daemon nothing on the bus will ever reply, so the request has to give up by itself
    // within these two seconds.
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }, 2000));
    EXPECT_FALSE(*answer);
    EXPECT_TRUE(service.connectedDevices().empty());
}

TEST(BluetoothWithoutBlueZ, AnsweringOnceBlueZIsThere) {
    QtScheduler scheduler;
    // Created before the mock, so BlueZ has to be found by its arrival on the bus and not by a
    // look at construction.
    BlueZBluetoothStack stack{QDBusConnection::systemBus()};
    BluetoothService service{stack, scheduler};
    QString error;
    auto bluez = DBusMock::startTemplate("bluez5", DBusMock::Bus::system, "org.bluez", {}, &error);
    ASSERT_TRUE(bluez) << error.toStdString();
    EXPECT_TRUE(waitUntil([&] { return stack.authorization() == BluetoothAuthorization::allowedAlways; }))
        << "BlueZ is noticed when it appears";
    std::optional<bool> answer;
    service.requestPermission([&](bool granted) { answer = granted; });
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }, 2000));
    EXPECT_TRUE(*answer);
    // start() succeeds on a service that existed before the daemon did.
    EXPECT_EQ(service.start(), BluetoothService::StartResult::started);
}
