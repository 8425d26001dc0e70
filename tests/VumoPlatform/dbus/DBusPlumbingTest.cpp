// The shared D-Bus helpers against python3-dbusmock on the private system bus.
#include "VumoPlatform/bluetooth/linux/BlueZBluetoothStack.h"
#include "VumoPlatform/dbus/LogindSession.h"
#include "VumoPlatform/dbus/PropertyWatch.h"
#include "VumoPlatform/runtime/QtScheduler.h"
#include "support/DBusMock.h"

#include <QCoreApplication>
#include <QDBusObjectPath>

#include <gtest/gtest.h>

using namespace vumo::platform;
using vumo::test::DBusMock;
using vumo::test::waitUntil;

namespace {
const QString displayDevice = "/org/freedesktop/UPower/devices/DisplayDevice";
const QString deviceInterface = "org.freedesktop.UPower.Device";
} // namespace

TEST(PropertyWatch, ReadsOnceAtStartAndOnceForABurstOfSignals) {
    QString error;
    // The mock has to own the name before the watch starts, or the first read would find nobody to
    // ask.
    auto upower =
        DBusMock::startTemplate("upower", DBusMock::Bus::system, "org.freedesktop.UPower", {}, &error);
    ASSERT_TRUE(upower) << error.toStdString();
    QtScheduler scheduler;
    PropertyWatch watch(QDBusConnection::systemBus(), "org.freedesktop.UPower", displayDevice,
                        deviceInterface, scheduler);
    std::vector<QVariantMap> reads;
    watch.start([&](const QVariantMap& properties) { reads.push_back(properties); });
    ASSERT_TRUE(waitUntil([&] { return reads.size() == 1; }));

    // One call, eleven PropertiesChanged signals.
    const auto reply = upower->call(
        "/org/freedesktop/UPower", "org.freedesktop.DBus.Mock", "SetupDisplayDevice",
        {2u, 2u, 55.0, 55.0, 100.0, 10.0, qint64(3600), qint64(0), true, QString("battery"), 1u});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    ASSERT_TRUE(waitUntil([&] { return reads.size() >= 2; }));
    // Gives a third read 300 ms to show up. One read per signal would make 12 in all: the one at
    // the start and eleven for the burst.
    waitUntil([&] { return reads.size() > 2; }, 300);
    ASSERT_EQ(reads.size(), 2u);
    // The second read holds the new values, so it was made after the burst had changed them and
    // not from the state before it.
    EXPECT_EQ(reads.back().value("Percentage").toDouble(), 55.0);
    EXPECT_EQ(reads.back().value("State").toUInt(), 2u);

    // Signals of another interface on the same object are not ours.
    upower->emitSignal(displayDevice, "org.freedesktop.DBus.Properties", "PropertiesChanged", "sa{sv}as",
                       {QString("org.example.Other"), QVariantMap{{"X", 1}}, QStringList{}});
    watch.stop();
    // A real change of the watched interface, which a watch that still listened would answer with
    // a third read.
    upower->updateProperties(displayDevice, deviceInterface, {{"Percentage", 54.0}});
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(reads.size(), 2u) << "nothing is read after stop()";
}

TEST(LogindSession, FindsTheSessionByIdOrByPidAndSendsSetBrightness) {
    QString error;
    auto logind =
        DBusMock::startTemplate("logind", DBusMock::Bus::system, "org.freedesktop.login1", {}, &error);
    ASSERT_TRUE(logind) << error.toStdString();
    const QString manager = "/org/freedesktop/login1";
    ASSERT_EQ(logind
                  ->call(manager, "org.freedesktop.DBus.Mock", "AddSession",
                         {QString("c7"), QString("seat0"), 1000u, QString("user"), true})
                  .type(),
              QDBusMessage::ReplyMessage);
    const QString session = "/org/freedesktop/login1/session/c7";
    // The mock gives the same path for any process id, so finding the session does not prove that
    // the right id was sent. The call log is checked for that further down.
    ASSERT_TRUE(logind->addMethod(manager, "org.freedesktop.login1.Manager", "GetSessionByPID", "u", "o",
                                  "ret = dbus.ObjectPath('" + session + "')"));
    // The session object exists because AddSession made it; a method can be added to it from then
    // on.
    ASSERT_TRUE(logind->addMethod(session, "org.freedesktop.login1.Session", "SetBrightness", "ssu", "", ""));

    // A login session usually sets this variable, and with it the lookup would go by id and not by
    // process.
    qunsetenv("XDG_SESSION_ID");
    LogindSession byPid(QDBusConnection::systemBus());
    // The lookup has been sent but its answer needs the event loop, so a request made straight
    // after construction is turned down.
    EXPECT_FALSE(byPid.setBrightness("backlight", "intel_backlight", 10)) << "no session known yet";
    ASSERT_TRUE(waitUntil([&] { return byPid.isKnown(); }));
    EXPECT_EQ(byPid.path(), session);
    EXPECT_EQ(logind->methodCalls(manager, "GetSessionByPID").value(0).value(0).toUInt(),
              static_cast<quint32>(QCoreApplication::applicationPid()));

    // True means that the request was sent. Whether it arrived is read from the mock's log, which
    // needs a wait.
    EXPECT_TRUE(byPid.setBrightness("backlight", "intel_backlight", 420));
    ASSERT_TRUE(waitUntil([&] { return !logind->methodCalls(session, "SetBrightness").isEmpty(); }));
    // The first call logged is the one with 420, so the refused request with 10 was dropped and
    // not kept for later.
    EXPECT_EQ(logind->methodCalls(session, "SetBrightness").first(),
              (QVariantList{QString("backlight"), QString("intel_backlight"), 420u}));

    // Set before the second object is made, so that its lookup finds the id.
    qputenv("XDG_SESSION_ID", "c7");
    LogindSession byId(QDBusConnection::systemBus());
    ASSERT_TRUE(waitUntil([&] { return byId.isKnown(); }));
    EXPECT_EQ(byId.path(), session);
    // value() gives an empty result when no such call was logged, so a missing call fails the
    // comparison and does not crash.
    EXPECT_EQ(logind->methodCalls(manager, "GetSession").value(0).value(0).toString(), "c7");
    // The environment belongs to the whole process; left in place, the id would steer later tests
    // in it.
    qunsetenv("XDG_SESSION_ID");
}

TEST(LogindSession, AFailedLookupIsRetriedByTheNextRequest) {
    qunsetenv("XDG_SESSION_ID");
    LogindSession session(QDBusConnection::systemBus());
    waitUntil([] { return false; }, 300); // logind is not there yet: the first lookup fails

    QString error;
    auto logind =
        DBusMock::startTemplate("logind", DBusMock::Bus::system, "org.freedesktop.login1", {}, &error);
    ASSERT_TRUE(logind) << error.toStdString();
    // The answer is all the lookup needs, so no session object is added for this path.
    ASSERT_TRUE(logind->addMethod("/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                  "GetSessionByPID", "u", "o",
                                  "ret = dbus.ObjectPath('/org/freedesktop/login1/session/c2')"));
    // Still false, because the session is unknown at this moment, but the request starts the new
    // lookup that the next line waits for. A caller therefore loses this one request and not the
    // later ones.
    EXPECT_FALSE(session.setBrightness("backlight", "intel_backlight", 1));
    EXPECT_TRUE(waitUntil([&] { return session.isKnown(); }));
}

TEST(DBusCast, SignalsOfTheWrongTypeAreIgnored) {
    QString error;
    auto bluez = DBusMock::startTemplate("bluez5", DBusMock::Bus::system, "org.bluez", {}, &error);
    ASSERT_TRUE(bluez) << error.toStdString();
    // The adapter comes first, since the device is added under its name hci0.
    ASSERT_EQ(bluez->call("/", "org.bluez.Mock", "AddAdapter", {QString("hci0"), QString("laptop")}).type(),
              QDBusMessage::ReplyMessage);
    const QString device = bluez
                               ->call("/", "org.bluez.Mock", "AddDevice",
                                      {QString("hci0"), QString("AA:BB:CC:DD:EE:01"), QString("Buds")})
                               .arguments()
                               .value(0)
                               .toString();
    ASSERT_FALSE(device.isEmpty());
    BlueZBluetoothStack stack{QDBusConnection::systemBus()};
    // No value until the first read of the objects is done. Waiting for it means that the signals
    // below meet a stack that already knows the device.
    ASSERT_TRUE(waitUntil([&] { return stack.pairedDevices().has_value(); }));

    // Containers whose element types differ from what BlueZ documents.
    ASSERT_TRUE(bluez->emitSignal(
        "/", "org.freedesktop.DBus.ObjectManager", "InterfacesAdded", "oa{ss}",
        {QVariant::fromValue(QDBusObjectPath(device)), QVariantMap{{"org.bluez.Battery1", QString("x")}}}));
    // As a QVariant the text "yes" converts to true, so a reader that took any type would show the
    // device as connected.
    ASSERT_TRUE(bluez->emitSignal(
        device, "org.freedesktop.DBus.Properties", "PropertiesChanged", "sa{ss}as",
        {QString("org.bluez.Device1"), QVariantMap{{"Connected", QString("yes")}}, QStringList{}}));
    waitUntil([] { return false; }, 300);
    const auto devices = stack.pairedDevices();
    ASSERT_TRUE(devices.has_value());
    // The device is still listed once, disconnected and without a battery: the odd signals neither
    // changed it nor removed it.
    ASSERT_EQ(devices->size(), 1u);
    EXPECT_FALSE(devices->front().isConnected);
    EXPECT_TRUE(stack.batteryReports().empty());
}
