// The Focus filter's object on the test's private session bus, called as a user's script would:
// through gdbus, which marshals the values itself.
#include "VumoNotch/shell/focus/FocusFilterBus.h"

#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

using vumo::app::FocusFilterBus;
using vumo::app::FocusFilterChoice;
using vumo::test::waitUntil;

namespace {

// When finished is false the wait ran out with the tool still running, so exitCode, output and
// errors say nothing about the call. Tests that depend on the exit code assert finished first.
struct Call {
    bool finished = false;
    int exitCode = -1;
    QString output;
    QString errors;
};

// Serves one FocusFilterBus per test from this process and records what it hands on. The bus
// object and the command-line tool that calls it need each other: the tool waits for a reply that
// only this thread's event loop can deliver.
class FocusFilterOnSessionBus : public ::testing::Test {
protected:
    // The tool runs beside the event loop, which the object needs to answer it.
    Call run(const QString& program, const QStringList& arguments) {
        QProcess process;
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(program, arguments);
        Call call;
        // Polling the state through waitUntil keeps the object answering.
        // QProcess::waitForFinished would block this thread, and the tool would wait for a reply
        // that could not be sent.
        call.finished = waitUntil([&] { return process.state() == QProcess::NotRunning; });
        call.exitCode = process.exitCode();
        // Trimming drops the line break the tool prints last, so a test can compare the whole
        // output with an exact string.
        call.output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
        call.errors = QString::fromUtf8(process.readAllStandardError()).trimmed();
        return call;
    }
    Call gdbus(const QStringList& arguments) { return run("/usr/bin/gdbus", arguments); }
    // gdbus sends what the object's introspection asks for; dbus-send sends any signature.
    Call dbusSend(const QStringList& arguments) {
        // With --print-reply the tool waits for the answer and fails on an error reply; without
        // it, it would exit once the message was sent. The typed arguments have to follow the
        // object path and the method name.
        return run("/usr/bin/dbus-send",
                   QStringList{"--session", "--print-reply", "--dest=" + FocusFilterBus::serviceName,
                               FocusFilterBus::objectPath, FocusFilterBus::interfaceName + ".Apply"} +
                       arguments);
    }

    // The destination is a parameter because the same object can also be reached by the
    // connection's unique name, which is needed when the service name belongs to someone else.
    Call callMethod(const QString& method, const QStringList& arguments,
                    const QString& destination = FocusFilterBus::serviceName) {
        return gdbus(QStringList{"call", "--session", "--dest", destination, "--object-path",
                                 FocusFilterBus::objectPath, "--method", method} +
                     arguments);
    }
    Call apply(const QStringList& arguments) {
        return callMethod(FocusFilterBus::interfaceName + ".Apply", arguments);
    }

    // Both fields are declared before bus because its callback writes to them: members are
    // destroyed in reverse order, so they outlive it.
    std::vector<FocusFilterChoice> applied;
    bool onMainThread = true;
    FocusFilterBus bus{[this](const FocusFilterChoice& choice) {
        // The flag latches: one call on another thread leaves it false, whatever thread later
        // calls come in on.
        onMainThread = onMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        applied.push_back(choice);
    }};
};

TEST_F(FocusFilterOnSessionBus, ApplyHandsTheValuesOnAndBadArgumentsChangeNothing) {
    // The result of publish is a problem text, so an empty one means the object is being served
    // under its name.
    ASSERT_EQ(bus.publish(QDBusConnection::sessionBus()), QString());

    const Call good = apply({"{'modeName': <'Reading'>, 'symbolName': <'book'>, 'showInNotch': <true>}"});
    ASSERT_TRUE(good.finished);
    EXPECT_EQ(good.exitCode, 0) << good.errors.toStdString();
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0].name(), "Reading");
    EXPECT_EQ(applied[0].symbol(), "book");
    EXPECT_TRUE(onMainThread);

    // The flag picks the tool. True rows have the right a{sv} signature but a bad value, an
    // unknown key or a name of 257 characters, and go through gdbus. False rows have the wrong
    // signature or no argument, which only dbus-send will put on the bus. The 'colour' row also
    // carries a valid modeName, so it shows that one bad key refuses the whole call.
    const std::vector<std::pair<bool, QStringList>> refused{
        {true, {"{'modeName': <42>}"}},
        {true, {"{'showInNotch': <'yes'>}"}},
        {true, {"{'modeName': <objectpath '/Reading'>}"}},
        {true, {"{'symbolName': <['book']>}"}},
        {true, {"{'modeName': <<'Reading'>>}"}},
        {true, {"{'modeName': <'Reading'>, 'colour': <'blue'>}"}},
        {true, {"{'modeName': <'" + QString(257, 'x') + "'>}"}},
        {false, {"string:Reading"}},
        {false, {"dict:string:string:modeName,Reading"}},
        {false, {"array:string:modeName,Reading"}},
        {false, {}},
    };
    for (const auto& [viaGdbus, arguments] : refused) {
        const Call call = viaGdbus ? apply(arguments) : dbusSend(arguments);
        ASSERT_TRUE(call.finished);
        EXPECT_NE(call.exitCode, 0) << arguments.join(' ').left(80).toStdString();
        // The error name matters as well as the exit code, since a tool that failed before
        // reaching the object would also exit with a nonzero code.
        EXPECT_TRUE(call.errors.contains("org.freedesktop.DBus.Error.InvalidArgs"))
            << arguments.join(' ').left(80).toStdString() << ": " << call.errors.toStdString();
    }
    // The one entry is still the good call from the start; none of the refused rows reached the
    // callback.
    EXPECT_EQ(applied.size(), 1u);
}

TEST_F(FocusFilterOnSessionBus, TheFilterDescribesItselfAndListsAChoiceAsTheUserSetIt) {
    ASSERT_EQ(bus.publish(QDBusConnection::sessionBus()), QString());
    const QString representation = FocusFilterBus::interfaceName + ".DisplayRepresentation";
    // A missing showInNotch counts as shown, and a missing modeName is listed as 'Focus'. The
    // empty dictionary carries the @a{sv} annotation because it has no entries to infer a type
    // from.
    const std::vector<std::pair<QString, QString>> rows{
        {"{'modeName': <'Reading'>}", "('Reading', 'Shown in the notch')"},
        {"{'showInNotch': <false>, 'modeName': <'Reading'>}", "('Reading', 'Hidden')"},
        {"@a{sv} {}", "('Focus', 'Shown in the notch')"},
    };
    for (const auto& [values, listed] : rows) {
        const Call call = callMethod(representation, {values});
        EXPECT_EQ(call.output, listed) << call.errors.toStdString();
    }
    EXPECT_TRUE(callMethod(representation, {"{'modeName': <1>}"})
                    .errors.contains("org.freedesktop.DBus.Error.InvalidArgs"));
    EXPECT_TRUE(applied.empty()) << "listing a filter applies nothing";

    const QString properties = "org.freedesktop.DBus.Properties.";
    EXPECT_EQ(callMethod(properties + "Get", {FocusFilterBus::interfaceName, "Title"}).output,
              "(<'Show Focus in the notch'>,)");
    const Call all = callMethod(properties + "GetAll", {FocusFilterBus::interfaceName});
    EXPECT_TRUE(all.output.contains("'Description': <'Lets VumoNotch show which Focus is on. Without this, "
                                    "VumoNotch can tell that a Focus is active but not which one, and shows "
                                    "a generic pill.'>"))
        << all.output.toStdString();
    // Properties.Set takes a variant, hence the angle brackets around the new title. The value is
    // well formed, so the refusal is about the property being read-only.
    EXPECT_TRUE(callMethod(properties + "Set", {FocusFilterBus::interfaceName, "Title", "<'Other'>"})
                    .errors.contains("org.freedesktop.DBus.Error.PropertyReadOnly"));
    EXPECT_TRUE(callMethod(properties + "Get", {FocusFilterBus::interfaceName, "Colour"})
                    .errors.contains("org.freedesktop.DBus.Error.UnknownProperty"));

    const Call introspection = gdbus({"introspect", "--session", "--dest", FocusFilterBus::serviceName,
                                      "--object-path", FocusFilterBus::objectPath});
    // The two spaces after "in" are gdbus padding it to the width of "out". The second entry stops
    // at the comma because the reply's arguments follow it.
    for (const char* line :
         {"Apply(in  a{sv} values);", "DisplayRepresentation(in  a{sv} values,", "readonly s Title"}) {
        EXPECT_TRUE(introspection.output.contains(line)) << line << "\n"
                                                         << introspection.output.toStdString();
    }
}

TEST_F(FocusFilterOnSessionBus, ANameHeldByAnotherProgramIsReportedAndTheObjectStillAnswers) {
    // A named connection gets its own unique name on the bus, so it competes with sessionBus() as
    // another program would, though both live in this process.
    auto other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "other-instance");
    ASSERT_TRUE(other.registerService(FocusFilterBus::serviceName));

    const QString problem = bus.publish(QDBusConnection::sessionBus());
    EXPECT_TRUE(problem.contains("app.tolvane.notch is taken")) << problem.toStdString();
    // Publishing must not take the name over: its owner is still the other connection.
    EXPECT_EQ(other.interface()->serviceOwner(FocusFilterBus::serviceName).value(), other.baseService());

    // The service name now leads to the other connection, so the call is addressed to this
    // connection's unique name instead.
    const Call call = callMethod(FocusFilterBus::interfaceName + ".Apply", {"{'modeName': <'Reading'>}"},
                                 QDBusConnection::sessionBus().baseService());
    EXPECT_EQ(call.exitCode, 0) << call.errors.toStdString();
    EXPECT_EQ(applied.size(), 1u);
    // QtDBus keeps a named connection until it is dropped by name. Left open, it would go on
    // holding the service name and get in the way of a later publish in this process.
    QDBusConnection::disconnectFromBus("other-instance");
}

} // namespace
