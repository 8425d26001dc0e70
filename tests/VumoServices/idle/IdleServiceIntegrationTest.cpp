// Keep-awake and screen lock against python3-dbusmock peers on the private buses.
#include "VumoServices/idle/IdleService.h"

#include "VumoKit/fake/ManualClock.h"
#include "VumoPlatform/dbus/LogindSession.h"
#include "VumoPlatform/idle/linux/LinuxDisplaySleepAssertions.h"
#include "VumoPlatform/idle/linux/LinuxScreenLockNotifications.h"
#include "VumoPlatform/runtime/QtScheduler.h"
#include "VumoPlatform/runtime/fake/ManualScheduler.h"
#include "support/DBusMock.h"

#include <QDBusArgument>
#include <QDBusPendingCallWatcher>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

using namespace vumo::services;
using vumo::platform::LinuxDisplaySleepAssertions;
using vumo::platform::LinuxScreenLockNotifications;
using vumo::platform::LogindSession;
using vumo::test::DBusMock;
using vumo::test::waitUntil;

namespace {

const QString screenSaverPath = "/org/freedesktop/ScreenSaver";
const QString screenSaverInterface = "org.freedesktop.ScreenSaver";
const QString logindPath = "/org/freedesktop/login1";
const QString logindManager = "org.freedesktop.login1.Manager";

// Everything is real except time, which the test moves. Made `late`, they start on a system bus that
// never connects, as one left out at launch, and the private one answers with busAnswers().
struct Services {
    // With `late` false, every part is built on the shared system bus connection. With `late`
    // true, `bus` is a connection to an address that can't be opened, and the assertions are also
    // given the flag, so a request for a lock can wait for busAnswers() instead of being answered
    // at once.
    explicit Services(bool late = false)
        : bus(late ? QDBusConnection::connectToBus(QStringLiteral("unix:path=/dev/null/no-bus"),
                                                   QStringLiteral("none"))
                   : QDBusConnection::systemBus()),
          assertions(bus, late) {}

    // The member `bus` itself stays as it was made; the three parts that use the system bus are
    // each handed the real connection instead. Call it at most once, and only on services made
    // late.
    void busAnswers() {
        session.attach(QDBusConnection::systemBus());
        locks.attach(QDBusConnection::systemBus());
        assertions.attach(QDBusConnection::systemBus());
    }

    // Members are built from top to bottom and destroyed from bottom to top. The clock has to come
    // before the scheduler made from it, the bus before the session, and the service last, so that
    // it is gone before anything it was given.
    vumo::kit::ManualClock clock;
    vumo::platform::ManualScheduler scheduler{clock};
    // Real Qt timers, used by the lock notifications alone. The service runs on the manual
    // scheduler above, so advance() moves the keep-awake time without touching these.
    vumo::platform::QtScheduler settleTimers;
    QDBusConnection bus;
    LogindSession session{bus};
    LinuxDisplaySleepAssertions assertions;
    LinuxScreenLockNotifications locks{bus, session, settleTimers};
    IdleService service{assertions, locks, scheduler, clock};
};

// Returns once the session bus has answered everything asked of it so far: it answers in order.
bool sessionBusCaughtUp() {
    // GetId is answered by the bus daemon itself, so this works whichever mocks are running. The
    // reply is awaited through waitUntil, not with a blocking call.
    QDBusPendingCallWatcher watcher(QDBusConnection::sessionBus().asyncCall(QDBusMessage::createMethodCall(
        "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId")));
    return waitUntil([&] { return watcher.isFinished(); });
}

// gtest needs a distinct name made of letters and digits for each parameter; `true` is the late
// case.
std::string busName(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "BusAnsweringLater" : "BusAtLaunch";
}

// The logind mock's inhibitors as (what, who, why, mode).
QList<QStringList> inhibitors(const DBusMock& logind) {
    const auto reply = logind.call(logindPath, logindManager, "ListInhibitors");
    // A reply other than a method return leaves the list empty. The tests therefore first check
    // that the expected inhibitor is listed before they wait for the list to become empty.
    QList<QStringList> result;
    if (reply.type() != QDBusMessage::ReplyMessage) {
        return result;
    }
    // The reply is an array of structures, and QDBusArgument reads it as a stream: fields have to
    // be taken in the order and with the types of the signature, four strings and two unsigned
    // numbers.
    const auto arg = reply.arguments().value(0).value<QDBusArgument>();
    arg.beginArray();
    while (!arg.atEnd()) {
        QString what, who, why, mode;
        // The user and process ids vary from run to run and are not returned, but they must still
        // be read to reach the end of the structure.
        uint uid = 0, pid = 0;
        arg.beginStructure();
        arg >> what >> who >> why >> mode >> uid >> pid;
        arg.endStructure();
        result << QStringList{what, who, why, mode};
    }
    arg.endArray();
    return result;
}

} // namespace

// Follows one inhibition through being replaced by a second and then running out, matching each
// UnInhibit call against the cookie that the mock's Inhibit handed out.
TEST(IdleServiceIntegration, ScreenSaverInhibitionIsReleasedWithItsCookie) {
    QString error;
    auto saver = DBusMock::startPlain("org.freedesktop.ScreenSaver", screenSaverPath, screenSaverInterface,
                                      DBusMock::Bus::session, &error);
    ASSERT_TRUE(saver) << error.toStdString();
    // The mock keeps its last cookie in itself. With 41 as the starting value, the first Inhibit
    // returns 42 and the second 43, so the two inhibitions can be told apart when they are
    // released.
    ASSERT_TRUE(saver->addMethod(screenSaverPath, screenSaverInterface, "Inhibit", "ss", "u",
                                 "self.cookie = getattr(self, 'cookie', 41) + 1; ret = self.cookie"));
    ASSERT_TRUE(saver->addMethod(screenSaverPath, screenSaverInterface, "UnInhibit", "u", "", ""));

    Services s;
    s.service.startKeepAwake(KeepAwakeDuration::oneHour);
    ASSERT_TRUE(waitUntil([&] { return s.service.isKeepingAwake(); }));
    const auto inhibits = saver->methodCalls(screenSaverPath, "Inhibit");
    ASSERT_EQ(inhibits.size(), 1);
    EXPECT_EQ(inhibits[0], (QVariantList{"VumoNotch", "Vumo — keep awake"}));

    // A new duration gives back the first inhibition before taking the next.
    s.service.startKeepAwake(KeepAwakeDuration::thirtyMinutes);
    ASSERT_TRUE(waitUntil([&] { return s.service.isKeepingAwake(); }));
    // The release is a call to another process, so its arrival at the mock is waited for and not
    // assumed.
    ASSERT_TRUE(waitUntil([&] { return saver->methodCalls(screenSaverPath, "UnInhibit").size() == 1; }));
    EXPECT_EQ(saver->methodCalls(screenSaverPath, "UnInhibit")[0], QVariantList{42u});
    // The mock's list covers the whole test: one call for the hour and one for the half hour.
    EXPECT_EQ(saver->methodCalls(screenSaverPath, "Inhibit").size(), 2);

    // The half hour runs out.
    s.scheduler.advance(1800);
    // 1800 seconds are the thirty minutes asked for last. The hour asked for first would still
    // have 1800 seconds to run, so this also shows that the new duration replaced the old one. No
    // wait is needed, as the manual scheduler runs the expiry inside advance().
    EXPECT_FALSE(s.service.isKeepingAwake());
    ASSERT_TRUE(waitUntil([&] { return saver->methodCalls(screenSaverPath, "UnInhibit").size() == 2; }));
    // 43 is the cookie of the second Inhibit; another 42 would mean that the first inhibition was
    // released twice.
    EXPECT_EQ(saver->methodCalls(screenSaverPath, "UnInhibit")[1], QVariantList{43u});
}

// logind on the system bus the services are made with, or on one that answers only later.
class IdleServiceOnLogind : public ::testing::TestWithParam<bool> {};

// No screen saver mock is started here, so the request falls through to logind, whose own list of
// inhibitors shows what is held. The lock is released once by stopping and once by destroying the
// service.
TEST_P(IdleServiceOnLogind, WithoutAScreenSaverLogindHoldsTheIdleLockUntilItEnds) {
    const bool late = GetParam();
    QString error;
    auto logind =
        DBusMock::startTemplate("logind", DBusMock::Bus::system, "org.freedesktop.login1", {}, &error);
    ASSERT_TRUE(logind) << error.toStdString();

    // Held by pointer so that the test can destroy the services at a moment of its choosing, while
    // the mock is still running to be asked.
    auto s = std::make_unique<Services>(late);
    // Three states are needed: no answer yet, granted and refused. A plain bool could not tell a
    // pending request from a refused one.
    std::optional<bool> granted;
    s->service.startKeepAwake(KeepAwakeDuration::indefinite, [&](bool answer) { granted = answer; });
    if (late) {
        // The session's screen saver has refused; the request waits for the system bus.
        ASSERT_TRUE(sessionBusCaughtUp());
        // A refusal at this point would show as `false`; the request has to stay open until logind
        // can be asked.
        EXPECT_EQ(granted, std::nullopt);
        s->busAnswers();
    }
    ASSERT_TRUE(waitUntil([&] { return granted.has_value(); }));
    EXPECT_EQ(granted, true);
    EXPECT_TRUE(s->service.isKeepingAwake());
    // Comparing the whole list also shows that exactly one lock was taken, even when the request
    // had to wait for the bus.
    EXPECT_EQ(inhibitors(*logind), (QList<QStringList>{{"idle", "VumoNotch", "Vumo — keep awake", "block"}}));

    s->service.stopKeepAwake();
    EXPECT_TRUE(waitUntil([&] { return inhibitors(*logind).isEmpty(); }))
        << "closing the descriptor releases it";

    // Destroying the service gives back what it holds.
    s->service.startKeepAwake(KeepAwakeDuration::twoHours);
    ASSERT_TRUE(waitUntil([&] { return s->service.isKeepingAwake(); }));
    ASSERT_EQ(inhibitors(*logind).size(), 1);
    // Nothing calls stopKeepAwake() this time, so only the destructors can make the list empty.
    s.reset();
    EXPECT_TRUE(waitUntil([&] { return inhibitors(*logind).isEmpty(); }));
}

// Both possible lock sources run and are given the same changes. If both were followed, the events
// would read locked, locked, unlocked and so on, and the comparison at the end would fail.
TEST_P(IdleServiceOnLogind, EachLockedHintChangeOfTheSessionGivesOneCallback) {
    const bool late = GetParam();
    QString error;
    auto logind =
        DBusMock::startTemplate("logind", DBusMock::Bus::system, "org.freedesktop.login1", {}, &error);
    ASSERT_TRUE(logind) << error.toStdString();
    // The arguments are the session's id, seat, user id, user name and whether it is active. The
    // id becomes the last part of the object path used below.
    const auto added = logind->call(logindPath, "org.freedesktop.DBus.Mock", "AddSession",
                                    {"c1", "seat0", 1000u, "user", true});
    ASSERT_EQ(added.type(), QDBusMessage::ReplyMessage) << added.errorMessage().toStdString();
    // GNOME's screen saver is there too, but the session is the one source followed.
    auto gnome = DBusMock::startTemplate("gnome_screensaver", DBusMock::Bus::session, "org.gnome.ScreenSaver",
                                         {}, &error);
    ASSERT_TRUE(gnome) << error.toStdString();
    // Names the session just added, and has to be set before the services are made.
    qputenv("XDG_SESSION_ID", "c1");

    Services s(late);
    std::vector<ScreenLockEvent> events;
    s.service.setOnLockEvent([&](ScreenLockEvent e) { events.push_back(e); });
    s.service.start();
    ASSERT_TRUE(waitUntil([&] { return s.locks.isListening(); }));
    if (late) {
        // Until then GNOME's screen saver is followed; from then on the session alone.
        s.busAnswers();
        // isListening() alone would not do: it was already true for GNOME's screen saver. Waiting
        // for isKnown() as well makes sure the session has been found before the steps begin.
        ASSERT_TRUE(waitUntil([&] { return s.session.isKnown() && s.locks.isListening(); }));
    }

    const QString sessionPath = "/org/freedesktop/login1/session/c1";
    // The values alternate, starting with `true`, so that each step is a real change of the hint
    // and must give an event.
    const std::vector<std::pair<bool, ScreenLockEvent>> steps{
        {true, ScreenLockEvent::locked}, {false, ScreenLockEvent::unlocked}, {true, ScreenLockEvent::locked}};
    std::vector<ScreenLockEvent> expected;
    for (const auto& [hint, event] : steps) {
        // GNOME goes first with the same value, so an event wrongly taken from it would have its
        // chance to arrive in this step or the next.
        gnome->call("/org/gnome/ScreenSaver", "org.gnome.ScreenSaver", "SetActive", {hint});
        logind->call(sessionPath, "org.freedesktop.login1.Session", "SetLockedHint", {hint});
        expected.push_back(event);
        // Uses `>=` so that a surplus event does not end in a time-out here but shows up in the
        // comparison after the loop.
        ASSERT_TRUE(waitUntil([&] { return events.size() >= expected.size(); }));
        EXPECT_EQ(s.service.isScreenLocked(), hint);
    }
    // A second callback for any step would have come before the next step's.
    EXPECT_EQ(events, expected);
}

// Bool() runs each test of the suite twice, with `false` and with `true`.
INSTANTIATE_TEST_SUITE_P(AtLaunchOrLater, IdleServiceOnLogind, ::testing::Bool(), busName);

// No logind mock is started, which leaves GNOME's screen saver as the source of lock events.
TEST(IdleServiceIntegration, WithoutLogindTheGnomeScreenSaverReportsLocks) {
    QString error;
    auto gnome = DBusMock::startTemplate("gnome_screensaver", DBusMock::Bus::session, "org.gnome.ScreenSaver",
                                         {}, &error);
    ASSERT_TRUE(gnome) << error.toStdString();

    Services s;
    std::vector<ScreenLockEvent> events;
    s.service.setOnLockEvent([&](ScreenLockEvent e) { events.push_back(e); });
    s.service.start();
    ASSERT_TRUE(waitUntil([&] { return s.locks.isListening(); }));

    for (const bool active : {true, false, true}) {
        gnome->call("/org/gnome/ScreenSaver", "org.gnome.ScreenSaver", "SetActive", {active});
        // Read after the call returns and before the wait, so the targets are 1, 2 and 3. This
        // counts on the callback being delivered during waitUntil and not during the call.
        const auto count = events.size() + 1;
        ASSERT_TRUE(waitUntil([&] { return events.size() >= count; }));
    }
    EXPECT_EQ(events, (std::vector<ScreenLockEvent>{ScreenLockEvent::locked, ScreenLockEvent::unlocked,
                                                    ScreenLockEvent::locked}));
}
