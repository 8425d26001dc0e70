/*
 * Asks for the device's name against a mock of hostnamed on the system bus and checks both the
 * name and the way it arrives. Each row sets up the service, or leaves it out, then calls read()
 * and waits for the callback. A usable PrettyHostname wins; a blank one, one of another type, a
 * missing service and a silent one all end at the machine's host name.
 */
#include "VumoPlatform/device/linux/HostnameDeviceName.h"

#include "support/DBusMock.h"

#include <QSysInfo>

#include <gtest/gtest.h>

#include <optional>

namespace vumo::platform {
namespace {

using test::DBusMock;

// Also used as the interface name: hostnamed uses the same string for both.
const QString hostname1 = QStringLiteral("org.freedesktop.hostname1");
const QString hostname1Path = QStringLiteral("/org/freedesktop/hostname1");

struct Row {
    const char* name;
    // PrettyHostname as hostnamed offers it; none: no hostnamed on the bus.
    std::optional<QVariant> prettyHostname;
    // Empty: the machine's host name.
    QString expected;
    // hostnamed takes the call and never answers.
    bool hangs = false;
};

// Found by GoogleTest through the namespace of Row; without it a failure would print the row as
// raw bytes.
void PrintTo(const Row& row, std::ostream* os) {
    *os << row.name;
}

class HostnameDeviceNameOnDBusMock : public ::testing::TestWithParam<Row> {};

TEST_P(HostnameDeviceNameOnDBusMock, AnswersLaterWithTheNameTheUserGaveElseTheHostName) {
    const Row& row = GetParam();
    // Declared out here so that the mock is still there while the answer is awaited. It stays null
    // in the row without hostnamed.
    std::unique_ptr<DBusMock> hostnamed;
    if (row.prettyHostname) {
        QString error;
        hostnamed = DBusMock::startPlain(hostname1, hostname1Path, hostname1, DBusMock::Bus::system, &error);
        ASSERT_TRUE(hostnamed) << error.toStdString();
        // The Hostname is a decoy: the fallback must come from the machine itself, not from this
        // property.
        ASSERT_TRUE(hostnamed->addProperties(hostname1Path, hostname1,
                                             {{QStringLiteral("PrettyHostname"), *row.prettyHostname},
                                              {QStringLiteral("Hostname"), QStringLiteral("not-this-one")}}));
        if (row.hangs) {
            ASSERT_TRUE(hostnamed->addMethod(hostname1Path, hostname1, QStringLiteral("Hang"), {}, {},
                                             QStringLiteral("__import__('time').sleep(30)")));
            // send() does not wait for a reply. The mock is then asleep in this call, and the
            // property request made below queues behind it unanswered.
            QDBusConnection::systemBus().send(
                QDBusMessage::createMethodCall(hostname1, hostname1Path, hostname1, QStringLiteral("Hang")));
        }
    }
    const QString expected = row.expected.isEmpty() ? QSysInfo::machineHostName() : row.expected;
    // With an empty host name, an empty answer would pass as correct.
    ASSERT_FALSE(expected.isEmpty());

    HostnameDeviceName deviceName(QDBusConnection::systemBus());
    std::optional<QString> answer;
    int answers = 0;
    deviceName.read([&](QString name) {
        answer = std::move(name);
        ++answers;
    });
    // The callback must not run inside read(), even where the answer is known at once.
    EXPECT_EQ(answers, 0) << "answered before start-up could go on";
    ASSERT_TRUE(test::waitUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, expected);
    // A reply and a time limit could each deliver an answer; just one may have arrived.
    EXPECT_EQ(answers, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, HostnameDeviceNameOnDBusMock,
    ::testing::Values(Row{"PrettyName", QVariant(QStringLiteral("Ada’s Laptop")),
                          QStringLiteral("Ada’s Laptop")},
                      Row{"BlankPrettyName", QVariant(QStringLiteral("  ")), {}},
                      Row{"PrettyNameOfAnotherType", QVariant(42), {}}, Row{"NoHostnamed", std::nullopt, {}},
                      Row{"HostnamedNeverAnswers", QVariant(QStringLiteral("Not Heard")), {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vumo::platform
