// The Focus filter's object on the test's private session bus, called as a user's script would:
// through gdbus, which marshals the values itself, and through dbus-send for other signatures.
#include "VumoPlatform/focus/linux/FocusFilterBus.h"
#include "VumoPlatform/instance/linux/SessionBusInstance.h"

#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

using vumo::platform::FocusFilterBus;
using vumo::platform::FocusFilterRequests;
using vumo::platform::SessionBusInstance;
using vumo::test::waitUntil;

namespace {

// The application's side: takes values unless they name a reason to refuse them, and lists a filter
// under its "modeName".
struct ScriptedRequests final : FocusFilterRequests {
    QString filterTitle() const override { return QStringLiteral("Show it"); }
    QString filterDescription() const override { return QStringLiteral("Shows which one is on."); }
    // No value means the filter was accepted, and a text is the reason for refusing it. Refused
    // calls count in asked too, but only accepted values are added to applied.
    std::optional<QString> apply(const QVariantMap& values) override {
        // Combined with its earlier value, so a single call on another thread leaves it false for
        // the rest of the test.
        onMainThread = onMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        ++asked;
        if (values.contains("refuse")) {
            return values.value("refuse").toString();
        }
        applied.push_back(values);
        return std::nullopt;
    }
    // The QString alternative is a refusal, as in apply(). Nothing is counted here, which lets a
    // test show that listing a filter does not apply it.
    std::variant<Listing, QString> listing(const QVariantMap& values) const override {
        if (values.contains("refuse")) {
            return values.value("refuse").toString();
        }
        return Listing{values.value("modeName").toString(), QStringLiteral("Listed")};
    }

    int asked = 0;
    std::vector<QVariantMap> applied;
    bool onMainThread = true;
};

// The outcome of one command-line tool. The defaults describe a run that never ended, so they
// cannot be mistaken for a success.
struct Call {
    bool finished = false;
    int exitCode = -1;
    QString output;
    QString errors;
};

class FocusFilterOnSessionBus : public ::testing::Test {
protected:
    // The object on the bus, reached through the name the application holds.
    void publish() {
        // The test takes the name itself because publish() on the bus object does not. A fatal
        // assertion leaves just this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
        // as well.
        ASSERT_TRUE(QDBusConnection::sessionBus().registerService(SessionBusInstance::serviceName));
        // publish() returns an error text, so an empty one means the object is on the bus.
        ASSERT_EQ(bus.publish(QDBusConnection::sessionBus()), QString());
    }

    // The tool runs beside the event loop, which the object needs to answer it.
    Call run(const QString& program, const QStringList& arguments) {
        QProcess process;
        // With no input to read, a tool cannot sit waiting on the terminal of whoever runs the
        // tests.
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(program, arguments);
        Call call;
        // QProcess::waitForFinished() would block this thread, the one that has to answer the
        // tool's call, and both sides would wait for each other. waitUntil() lets events run in
        // between.
        call.finished = waitUntil([&] { return process.state() == QProcess::NotRunning; });
        call.exitCode = process.exitCode();
        call.output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
        call.errors = QString::fromUtf8(process.readAllStandardError()).trimmed();
        return call;
    }
    Call gdbus(const QStringList& arguments) { return run("/usr/bin/gdbus", arguments); }
    // gdbus sends what the object's introspection asks for; dbus-send sends any signature.
    Call dbusSend(const QStringList& arguments) {
        // --print-reply makes dbus-send wait for the answer; without it the tool would send the
        // call and exit without seeing an error. The arguments follow the method name in
        // dbus-send's own "type:value" form.
        return run("/usr/bin/dbus-send",
                   QStringList{"--session", "--print-reply", "--dest=" + SessionBusInstance::serviceName,
                               FocusFilterBus::objectPath, FocusFilterBus::interfaceName + ".Apply"} +
                       arguments);
    }

    // The destination can be changed for the case where the application's name belongs to another
    // connection and the object has to be reached by its connection's unique name.
    Call callMethod(const QString& method, const QStringList& arguments,
                    const QString& destination = SessionBusInstance::serviceName) {
        return gdbus(QStringList{"call", "--session", "--dest", destination, "--object-path",
                                 FocusFilterBus::objectPath, "--method", method} +
                     arguments);
    }
    Call apply(const QStringList& arguments) {
        return callMethod(FocusFilterBus::interfaceName + ".Apply", arguments);
    }

    ScriptedRequests requests;
    // Keeps using requests, which is declared before it and is therefore destroyed after it.
    FocusFilterBus bus{requests};
};

TEST_F(FocusFilterOnSessionBus, ApplyHandsTheValuesOnAsMarshalledAndRefusalsAreInvalidArgs) {
    ASSERT_NO_FATAL_FAILURE(publish());

    // The argument is a dictionary in GVariant text form, where the angle brackets wrap a value as
    // a variant, as a{sv} requires.
    const Call good = apply({"{'modeName': <'Reading'>, 'symbolName': <'book'>, 'showInNotch': <true>}"});
    ASSERT_TRUE(good.finished);
    EXPECT_EQ(good.exitCode, 0) << good.errors.toStdString();
    ASSERT_EQ(requests.applied.size(), 1u);
    EXPECT_EQ(requests.applied[0],
              (QVariantMap{{"modeName", "Reading"}, {"symbolName", "book"}, {"showInNotch", true}}));
    EXPECT_TRUE(requests.onMainThread);

    // What the application's reader is given: plain values as themselves, the bus's own types as
    // their Qt types, never flattened into a text.
    const std::vector<std::pair<QString, QMetaType>> marshalled{
        {"<42>", QMetaType::fromType<int>()},
        {"<'yes'>", QMetaType::fromType<QString>()},
        {"<objectpath '/Reading'>", QMetaType::fromType<QDBusObjectPath>()},
        {"<['book']>", QMetaType::fromType<QStringList>()},
        {"<<'Reading'>>", QMetaType::fromType<QDBusVariant>()},
    };
    // In "<<'Reading'>>" the outer brackets are the dictionary's own variant and the inner ones a
    // second variant, which arrives as a QDBusVariant. A bare 42 is a 32-bit integer in GVariant
    // text, hence int.
    for (const auto& [value, type] : marshalled) {
        // Emptied for each value, so the size check and the first entry belong to the call just
        // made.
        requests.applied.clear();
        const Call call = apply({"{'modeName': " + value + "}"});
        EXPECT_EQ(call.exitCode, 0) << value.toStdString() << ": " << call.errors.toStdString();
        ASSERT_EQ(requests.applied.size(), 1u) << value.toStdString();
        EXPECT_EQ(requests.applied[0].value("modeName").metaType(), type) << value.toStdString();
    }

    // Nothing is accepted from here on, so the check at the end that applied is empty covers the
    // refusal as well as the wrong signatures.
    requests.applied.clear();
    const Call refused = apply({"{'refuse': <'modeName must be a string'>}"});
    EXPECT_NE(refused.exitCode, 0);
    // Both halves matter to a script: the standard error name says what kind of failure it is, and
    // the application's own reason comes through as the message.
    EXPECT_TRUE(refused.errors.contains("org.freedesktop.DBus.Error.InvalidArgs"))
        << refused.errors.toStdString();
    EXPECT_TRUE(refused.errors.contains("modeName must be a string")) << refused.errors.toStdString();

    // Another signature is refused before the application is asked.
    const int askedBefore = requests.asked;
    // In order: a plain string, a dictionary whose values are strings and not variants, an array
    // of strings, and no argument at all. None of them is a{sv}, and gdbus could not be used to
    // send them because it follows the introspected signature.
    const std::vector<QStringList> otherSignatures{
        {"string:Reading"},
        {"dict:string:string:modeName,Reading"},
        {"array:string:modeName,Reading"},
        {},
    };
    for (const QStringList& arguments : otherSignatures) {
        const Call call = dbusSend(arguments);
        ASSERT_TRUE(call.finished);
        EXPECT_NE(call.exitCode, 0) << arguments.join(' ').toStdString();
        EXPECT_TRUE(call.errors.contains("org.freedesktop.DBus.Error.InvalidArgs"))
            << arguments.join(' ').toStdString() << ": " << call.errors.toStdString();
    }
    // A refusal by the application would also have raised this count, so an unchanged number shows
    // the calls were turned away before reaching it.
    EXPECT_EQ(requests.asked, askedBefore);
    EXPECT_TRUE(requests.applied.empty());
}

TEST_F(FocusFilterOnSessionBus, TheFilterDescribesItselfAndListsAFilterAsTheApplicationDoes) {
    ASSERT_NO_FATAL_FAILURE(publish());
    const QString representation = FocusFilterBus::interfaceName + ".DisplayRepresentation";
    const Call listed = callMethod(representation, {"{'modeName': <'Reading'>}"});
    // gdbus prints a reply as a tuple, here the two strings of the Listing in order: the title
    // taken from "modeName" and the fixed second text.
    EXPECT_EQ(listed.output, "('Reading', 'Listed')") << listed.errors.toStdString();
    const Call refused = callMethod(representation, {"{'refuse': <'no such filter'>}"});
    EXPECT_TRUE(refused.errors.contains("org.freedesktop.DBus.Error.InvalidArgs"))
        << refused.errors.toStdString();
    EXPECT_TRUE(refused.errors.contains("no such filter")) << refused.errors.toStdString();
    EXPECT_EQ(requests.asked, 0) << "listing a filter applies nothing";

    const QString properties = "org.freedesktop.DBus.Properties.";
    // Get answers with a single variant. The brackets show the variant, and the trailing comma is
    // how GVariant text writes a tuple of one.
    EXPECT_EQ(callMethod(properties + "Get", {FocusFilterBus::interfaceName, "Title"}).output,
              "(<'Show it'>,)");
    const Call all = callMethod(properties + "GetAll", {FocusFilterBus::interfaceName});
    EXPECT_TRUE(all.output.contains("'Description': <'Shows which one is on.'>")) << all.output.toStdString();
    // The interface declares Title as read-only, so writing it must fail with the error for that
    // and not be silently ignored. An unknown property, below, has an error name of its own.
    EXPECT_TRUE(callMethod(properties + "Set", {FocusFilterBus::interfaceName, "Title", "<'Other'>"})
                    .errors.contains("org.freedesktop.DBus.Error.PropertyReadOnly"));
    EXPECT_TRUE(callMethod(properties + "Get", {FocusFilterBus::interfaceName, "Colour"})
                    .errors.contains("org.freedesktop.DBus.Error.UnknownProperty"));

    const Call introspection = gdbus({"introspect", "--session", "--dest", SessionBusInstance::serviceName,
                                      "--object-path", FocusFilterBus::objectPath});
    // The texts are matched exactly as gdbus prints them, including the two spaces it puts after
    // "in" to line up the directions.
    for (const char* line :
         {"Apply(in  a{sv} values);", "DisplayRepresentation(in  a{sv} values,", "readonly s Title"}) {
        EXPECT_TRUE(introspection.output.contains(line)) << line << "\n"
                                                         << introspection.output.toStdString();
    }
}

TEST_F(FocusFilterOnSessionBus, PublishingLeavesTheApplicationsNameToItsHolderAndTheObjectStillAnswers) {
    // A second connection has its own unique name, so on the bus it counts as another client, as a
    // second process would.
    auto other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "other-instance");
    ASSERT_TRUE(other.registerService(SessionBusInstance::serviceName));

    EXPECT_EQ(bus.publish(QDBusConnection::sessionBus()), QString());
    // The name must still belong to the other connection, which shows that publish() neither took
    // it over nor failed because it was in use.
    EXPECT_EQ(other.interface()->serviceOwner(SessionBusInstance::serviceName).value(), other.baseService());

    // The application's name now leads to the other connection, where the object is not
    // registered, so the call goes to the unique name of the connection that published it.
    const Call call = callMethod(FocusFilterBus::interfaceName + ".Apply", {"{'modeName': <'Reading'>}"},
                                 QDBusConnection::sessionBus().baseService());
    EXPECT_EQ(call.exitCode, 0) << call.errors.toStdString();
    EXPECT_EQ(requests.applied.size(), 1u);
    // Removes the named connection from Qt's list. It closes once the last QDBusConnection that
    // refers to it, the local variable, is gone, and the bus then frees the name it held.
    QDBusConnection::disconnectFromBus("other-instance");
}

} // namespace
