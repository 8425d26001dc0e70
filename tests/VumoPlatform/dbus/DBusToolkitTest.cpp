// The D-Bus toolkit against a python3-dbusmock peer on the private session bus: values as a peer
// really sends them, of the documented types and of others.
#include "VumoDBus/Calls.h"
#include "VumoDBus/SignalConnection.h"
#include "VumoDBus/Values.h"
#include "support/DBusMock.h"

#include <QDBusObjectPath>
#include <QDBusVariant>

#include <gtest/gtest.h>

using namespace vumo;
using vumo::test::DBusMock;
using vumo::test::waitUntil;

namespace {
const QString path = "/org/example/Thing";
const QString interface = "org.example.Thing";
} // namespace

TEST(DBusToolkit, SignalArgumentsReadAsTheirTypeAndOtherTypesAsNothing) {
    QString error;
    auto peer = DBusMock::startPlain("org.example.Peer", path, interface, DBusMock::Bus::session, &error);
    ASSERT_TRUE(peer) << error.toStdString();
    std::vector<QDBusMessage> received;
    // Connected before the first signal is sent, because D-Bus does not keep signals for listeners
    // that come later.
    dbus::SignalConnection connection(QDBusConnection::sessionBus(), "org.example.Peer", path, interface,
                                      "Odd", {},
                                      [&](const QDBusMessage& message) { received.push_back(message); });
    ASSERT_TRUE(connection.isConnected());

    const QVariantMap nested{{"title", "Song"},
                             {"artists", QStringList{"A", "B"}},
                             {"track", QVariant::fromValue(QDBusObjectPath("/track/1"))},
                             {"inner", QVariantMap{{"n", 7}}}};
    // The signature splits into six arguments: a{sv}, a{ss}, as, ai, v and x, at the indexes 0 to
    // 5 used below. Each is sent with exactly this type, whatever Qt would have chosen for the
    // value.
    ASSERT_TRUE(
        peer->emitSignal(path, interface, "Odd", "a{sv}a{ss}asaivx",
                         {nested, QVariantMap{{"k", "v"}}, QStringList{"x"}, QVariantList{1, 2},
                          QVariant::fromValue(QDBusVariant(QVariantMap{{"deep", true}})), qlonglong(-5)}));
    ASSERT_TRUE(waitUntil([&] { return received.size() == 1; }));
    const QDBusMessage& message = received.front();

    // a{sv} with its nested values plain: texts, lists, object paths as text, maps.
    const QVariantMap map = dbus::argument<QVariantMap>(message, 0).value_or(QVariantMap());
    // Nested values arrive in Qt's D-Bus wrappers; plain() turns them into ordinary values that
    // can be compared.
    EXPECT_EQ(dbus::plain(map.value("title")), "Song");
    EXPECT_EQ(dbus::plain(map.value("artists")), QStringList({"A", "B"}));
    EXPECT_EQ(dbus::plain(map.value("track")), "/track/1");
    EXPECT_EQ(dbus::plain(map.value("inner")), QVariant(QVariantMap{{"n", 7}}));

    // Another map type is never read as a{sv}, nor an array of numbers as text.
    EXPECT_EQ(dbus::argument<QVariantMap>(message, 1), std::nullopt);
    EXPECT_FALSE(dbus::plain(message.arguments().value(1)).isValid());
    // Three ways to say that the type does not fit: argument() gives nullopt, plain() an invalid
    // QVariant and cast() an empty value. With cast() alone a caller cannot tell a wrong type from
    // an empty map.
    EXPECT_TRUE(dbus::cast<QVariantMap>(message.arguments().value(1)).isEmpty());
    EXPECT_EQ(dbus::argument<QStringList>(message, 2), QStringList{"x"});
    EXPECT_EQ(dbus::argument<QStringList>(message, 3), std::nullopt);
    EXPECT_FALSE(dbus::plain(message.arguments().value(3)).isValid());

    // A variant is unwrapped to what it holds; a number is no text; a missing argument is nothing.
    EXPECT_EQ(dbus::plain(message.arguments().value(4)), QVariant(QVariantMap{{"deep", true}}));
    EXPECT_EQ(dbus::argument<qlonglong>(message, 5), -5);
    EXPECT_EQ(dbus::argument<QString>(message, 5), std::nullopt);
    // Index 6 is one past the last argument and gives nothing, just as a wrong type does.
    EXPECT_EQ(dbus::argument<QString>(message, 6), std::nullopt);

    // Only the owner of the name is heard: the same signal from another client is not ours.
    auto other = DBusMock::startPlain("org.example.Other", path, interface, DBusMock::Bus::session, &error);
    ASSERT_TRUE(other) << error.toStdString();
    // Same path, interface and signal name, so the sender is all that differs. It goes out before
    // the owner's signal, which gives it time to arrive first if it were let through.
    ASSERT_TRUE(other->emitSignal(path, interface, "Odd", "s", {QString("intruder")}));
    ASSERT_TRUE(peer->emitSignal(path, interface, "Odd", "s", {QString("owner")}));
    ASSERT_TRUE(waitUntil([&] { return received.size() >= 2; }));
    // Leaves 200 ms for a stray third message, so that the count of 2 means the odd signal and the
    // owner's.
    waitUntil([] { return false; }, 200);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(dbus::argument<QString>(received.back(), 0), "owner");
}

TEST(DBusToolkit, PropertyCallsAnswerWithoutBlockingAndReportAnAbsentPeer) {
    QString error;
    auto peer = DBusMock::startPlain("org.example.Peer", path, interface, DBusMock::Bus::session, &error);
    ASSERT_TRUE(peer) << error.toStdString();
    ASSERT_TRUE(peer->addProperties(path, interface, {{"Level", 3}, {"Name", "one"}}));
    const QDBusConnection bus = QDBusConnection::sessionBus();
    // Owns the callbacks: a reply is delivered as long as this object lives.
    QObject context;

    struct Row {
        QString service;
        bool ok;
        QVariant level;
    };
    // The order of calls within a row matters: getAll expects the level 3 that the mock was given,
    // then set writes 4, and get reads that 4 back. For the absent name all three report failure,
    // and the missing level compares equal to an invalid QVariant.
    for (const Row& row : {Row{"org.example.Peer", true, 3}, Row{"org.example.Absent", false, {}}}) {
        std::optional<bool> got;
        QVariantMap properties;
        dbus::getAll(bus, row.service, path, interface, &context, [&](bool ok, const QVariantMap& p) {
            got = ok;
            properties = p;
        });
        // No event loop has run since the call, so a value here would mean that the call waited
        // for its reply.
        EXPECT_FALSE(got.has_value()) << "answered later, from the event loop";
        ASSERT_TRUE(waitUntil([&] { return got.has_value(); }));
        EXPECT_EQ(*got, row.ok) << row.service.toStdString();
        EXPECT_EQ(properties.value("Level"), row.level) << row.service.toStdString();

        std::optional<bool> set;
        dbus::set(bus, row.service, path, interface, "Level", 4, &context, [&](bool ok) { set = ok; });
        ASSERT_TRUE(waitUntil([&] { return set.has_value(); }));
        EXPECT_EQ(*set, row.ok);
        std::optional<QVariant> level;
        dbus::get(bus, row.service, path, interface, "Level", &context,
                  [&](bool ok, const QVariant& value) { level = ok ? value : QVariant(); });
        ASSERT_TRUE(waitUntil([&] { return level.has_value(); }));
        EXPECT_EQ(*level, row.ok ? QVariant(4) : QVariant()) << row.service.toStdString();
    }

    // A reply for a context that is gone is dropped.
    bool called = false;
    {
        // Destroyed at the end of this block, before the event loop runs again, so the reply comes
        // back to a context that no longer exists.
        QObject gone;
        dbus::getAll(bus, "org.example.Peer", path, interface, &gone,
                     [&](bool, const QVariantMap&) { called = true; });
    }
    waitUntil([] { return false; }, 200);
    EXPECT_FALSE(called);
}

// No call waits forever: a bus that was never reached (no system bus in a container) answers with an
// error at once, and a peer that takes the call but never answers, with a time-out.
TEST(DBusToolkit, EveryCallEndsWhenNoPeerAnswers) {
    QObject context;
    {
        // Qt returns a connection object even when the address cannot be reached; it is just not
        // connected.
        const QDBusConnection nowhere =
            QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/vumo-bus"), "vumo-nowhere");
        ASSERT_FALSE(nowhere.isConnected());
        std::optional<QDBusMessage> reply;
        dbus::asyncCall(nowhere, QDBusMessage::createMethodCall("org.example.Peer", path, interface, "Ping"),
                        &context, [&](const QDBusMessage& r) { reply = r; });
        // Even an error that is known at once is handed over later, so a caller can finish its own
        // set-up before the callback runs.
        EXPECT_FALSE(reply.has_value()) << "answered from within the call";
        // The short limit of 100 ms shows that the error comes without waiting for a call
        // time-out.
        ASSERT_TRUE(waitUntil([&] { return reply.has_value(); }, 100));
        EXPECT_EQ(reply->type(), QDBusMessage::ErrorMessage);

        std::optional<bool> got;
        dbus::get(nowhere, "org.example.Peer", path, interface, "Level", &context,
                  [&](bool ok, const QVariant&) { got = ok; });
        ASSERT_TRUE(waitUntil([&] { return got.has_value(); }, 100));
        EXPECT_FALSE(*got);
    }
    // After the block, so that the local connection object is gone before its name is released.
    QDBusConnection::disconnectFromBus("vumo-nowhere");

    QString error;
    auto peer = DBusMock::startPlain("org.example.Peer", path, interface, DBusMock::Bus::session, &error);
    ASSERT_TRUE(peer) << error.toStdString();
    // The mock sleeps for 20 seconds before it answers. The wait below ends after 5, so a reply
    // seen there cannot be the mock's own.
    ASSERT_TRUE(peer->addMethod(path, interface, "Hang", "", "", "__import__('time').sleep(20)"));
    std::optional<QDBusMessage> reply;
    // The last argument is the time-out of 300 ms for this call; without it the test would depend
    // on the default.
    dbus::asyncCall(
        QDBusConnection::sessionBus(),
        QDBusMessage::createMethodCall("org.example.Peer", path, interface, "Hang"), &context,
        [&](const QDBusMessage& r) { reply = r; }, 300);
    ASSERT_TRUE(waitUntil([&] { return reply.has_value(); }, 5000));
    EXPECT_EQ(reply->type(), QDBusMessage::ErrorMessage);
    // The error name tells a time-out from other failures, such as a method or a peer that does
    // not exist.
    EXPECT_EQ(reply->errorName(), "org.freedesktop.DBus.Error.NoReply");
}
