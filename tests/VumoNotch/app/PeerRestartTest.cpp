// The VumoNotch executable while a peer it listens to goes away for a few seconds and comes back: it
// keeps running, shows no pill for the outage itself, and shows the first real change after the
// peer's return. Which pills it presented is read from its diagnostics log.
#include "support/PeerRestart.h"
#include "support/DBusMock.h"
#include "support/MpvPlayer.h"
#include "support/NotchApplication.h"
#include "support/RunTool.h"
#include "support/WaitUntil.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <utility>

namespace peer = vumo::test::peer;
using vumo::test::DBusMock;
using vumo::test::NotchApplication;
using vumo::test::runToolOrFail;
using vumo::test::waitUntil;

using vumo::test::mprisPlugin;
using vumo::test::playerctl;

namespace {

constexpr uint batteryType = 2, charging = 1, discharging = 2;
const QString bluezMock = QStringLiteral("org.bluez.Mock");

// mpv playing endless tones over MPRIS, one track per frequency: each track's title is its address.
class Player {
public:
    ~Player() { stop(); }
    ::testing::AssertionResult start(const QStringList& frequencies) {
        if (mprisPlugin().isEmpty()) {
            return ::testing::AssertionFailure() << "mpv-mpris is not installed";
        }
        QStringList arguments{"--no-config", "--ao=null", "--vo=null", "--idle=no",
                              "--script=" + mprisPlugin()};
        for (const auto& frequency : frequencies) {
            arguments << "av://lavfi:sine=frequency=" + frequency;
        }
        m_mpv.setStandardInputFile(QProcess::nullDevice());
        m_mpv.setStandardOutputFile(QProcess::nullDevice());
        m_mpv.setStandardErrorFile(QProcess::nullDevice());
        m_mpv.start("/usr/bin/mpv", arguments);
        if (!m_mpv.waitForStarted() || !waitUntil([] { return playerctl({"status"}) == "Playing"; })) {
            return ::testing::AssertionFailure() << "mpv does not play";
        }
        return ::testing::AssertionSuccess();
    }
    // Gone the hard way, as a crashed player goes.
    void kill() {
        m_mpv.kill();
        m_mpv.waitForFinished(5000);
    }
    void stop() {
        m_mpv.terminate();
        if (!m_mpv.waitForFinished(5000)) {
            kill();
        }
    }

private:
    QProcess m_mpv;
};

class PeerRestart : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(startUPower());
        ASSERT_NO_FATAL_FAILURE(startBlueZ());
        ASSERT_TRUE(app.launch(R"("soundDuration": 10.0, "batteryDuration": 10.0)", environment));
        ASSERT_TRUE(waitUntil([] { return NotchApplication::logged("event tap start("); }))
            << NotchApplication::logText().toStdString();
    }

    void startUPower() {
        QString error;
        upower =
            DBusMock::startTemplate("upower", DBusMock::Bus::system, "org.freedesktop.UPower", {}, &error);
        ASSERT_TRUE(upower) << error.toStdString();
        setDisplayDevice(discharging, 60);
    }

    // BlueZ with one adapter and no device.
    void startBlueZ() {
        QString error;
        bluez = DBusMock::startTemplate("bluez5", DBusMock::Bus::system, "org.bluez", {}, &error);
        ASSERT_TRUE(bluez) << error.toStdString();
        ASSERT_EQ(bluez->call("/", bluezMock, "AddAdapter", {QString("hci0"), QString("laptop")}).type(),
                  QDBusMessage::ReplyMessage);
    }

    // A headset paired and connected.
    void connectHeadset() {
        const auto reply =
            bluez->call("/", bluezMock, "AddDevice",
                        {QString("hci0"), QString("11:22:33:44:55:66"), QString("Headphones")});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        ASSERT_EQ(bluez->call(reply.arguments().value(0).toString(), "org.bluez.Device1", "Connect").type(),
                  QDBusMessage::ReplyMessage);
    }

    void setDisplayDevice(uint state, double percentage) {
        const auto reply =
            upower->call("/org/freedesktop/UPower", "org.freedesktop.DBus.Mock", "SetupDisplayDevice",
                         {batteryType, state, percentage, percentage, 100.0, 10.0, qint64(3600), qint64(0),
                          true, QString("battery"), 1u});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

    static QString pactl(const QStringList& arguments) { return runToolOrFail("/usr/bin/pactl", arguments); }

    // Sets the default sink's volume and waits for its pill.
    static bool changeVolume(const QString& percent) {
        const auto before = NotchApplication::countLogged("emit sound");
        pactl({"set-sink-volume", "@DEFAULT_SINK@", percent});
        return waitUntil([&] { return NotchApplication::countLogged("emit sound") > before; });
    }

    std::unique_ptr<DBusMock> upower;
    std::unique_ptr<DBusMock> bluez;
    QProcessEnvironment environment;
    NotchApplication app;
    peer::OutageWindow outage;
};

// The application in a login session of logind, which tells it when the screen locks and unlocks.
class PeerRestartInASession : public PeerRestart {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(startLogind());
        environment.insert(QStringLiteral("XDG_SESSION_ID"), sessionId);
        PeerRestart::SetUp();
    }

    // logind with the session, unlocked.
    void startLogind() {
        QString error;
        logind =
            DBusMock::startTemplate("logind", DBusMock::Bus::system, "org.freedesktop.login1", {}, &error);
        ASSERT_TRUE(logind) << error.toStdString();
        const auto added = logind->call("/org/freedesktop/login1", "org.freedesktop.DBus.Mock", "AddSession",
                                        {sessionId, QString("seat0"), 1000u, QString("user"), true});
        ASSERT_EQ(added.type(), QDBusMessage::ReplyMessage) << added.errorMessage().toStdString();
    }

    void setLocked(bool locked) {
        const auto reply = logind->call("/org/freedesktop/login1/session/" + sessionId,
                                        "org.freedesktop.login1.Session", "SetLockedHint", {locked});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

    // The screen locked and, a moment later, unlocked. A lock shows nothing of its own, and changes
    // of the session close together are read as one, so the unlock waits a while.
    void lockAndUnlock() {
        ASSERT_NO_FATAL_FAILURE(setLocked(true));
        waitUntil([] { return false; }, 1000);
        ASSERT_NO_FATAL_FAILURE(setLocked(false));
    }

    const QString sessionId = QStringLiteral("c1");
    std::unique_ptr<DBusMock> logind;
};

// The system bus's daemon stopped while the application starts in a login session, as one held up at
// boot or in a debugger is, and continued once the application runs without it.
class PeerRestartOfTheSystemBus : public PeerRestartInASession {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(startLogind());
        environment.insert(QStringLiteral("XDG_SESSION_ID"), sessionId);
        ASSERT_NO_FATAL_FAILURE(startUPower());
        ASSERT_NO_FATAL_FAILURE(startBlueZ());
        QFile pidFile(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/system-bus.pid"));
        ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
        busDaemon = pid_t(pidFile.readAll().trimmed().toLongLong());
        ASSERT_GT(busDaemon, 0);
        ASSERT_EQ(::kill(busDaemon, SIGSTOP), 0);
        ASSERT_TRUE(app.launch(R"("batteryDuration": 10.0, "connectivityDuration": 10.0)", environment));
        ASSERT_TRUE(app.output().contains("the system bus does not answer")) << app.output().toStdString();
    }

    void TearDown() override {
        if (busDaemon > 0) {
            ::kill(busDaemon, SIGCONT);
        }
    }

    pid_t busDaemon = 0;
};

TEST_F(PeerRestartOfTheSystemBus, ItsServicesAreTakenOnceItAnswersAndTheirNextChangesShow) {
    outage.begins();
    ASSERT_EQ(::kill(std::exchange(busDaemon, 0), SIGCONT), 0);
    ASSERT_TRUE(
        waitUntil([] { return NotchApplication::logged("system bus: answered after launch"); }, 60000))
        << NotchApplication::logText().toStdString();
    outage.peerReturned();
    // Its battery and adapter, as they were all along, show nothing.
    outage.expectNoPill();
    setDisplayDevice(charging, 61);
    outage.expectTheChangeAloneShows("battery", app);
    // Bluetooth starts once BlueZ answers, as it does for a daemon that comes late.
    ASSERT_TRUE(waitUntil([] { return NotchApplication::logged("bluetooth start \u2192 started"); }))
        << NotchApplication::logText().toStdString();
    ASSERT_NO_FATAL_FAILURE(connectHeadset());
    EXPECT_TRUE(waitUntil([] { return NotchApplication::logged("emit connectivity prio="); }))
        << NotchApplication::logText().toStdString();
    // The session's screen lock is followed, and an unlock greets the user back.
    ASSERT_NO_FATAL_FAILURE(lockAndUnlock());
    EXPECT_TRUE(waitUntil([] { return NotchApplication::logged("emit idleLock prio="); }))
        << NotchApplication::logText().toStdString();
}

TEST_F(PeerRestartInASession, LogindAwayForAWhileShowsNothingAndTheNextUnlockShows) {
    // The session is followed once an unlock greets the user back.
    const auto welcomed = [] { return NotchApplication::countLogged("emit idleLock prio="); };
    ASSERT_NO_FATAL_FAILURE(lockAndUnlock());
    ASSERT_TRUE(waitUntil([&] { return welcomed() == 1; }, 30000))
        << NotchApplication::logText().toStdString();

    outage.begins();
    logind.reset();
    peer::waitOutOutage();
    ASSERT_NO_FATAL_FAILURE(startLogind());
    outage.peerReturned();
    outage.expectNoPill();
    ASSERT_NO_FATAL_FAILURE(lockAndUnlock());
    outage.expectTheChangeAloneShows("idleLock", app);
}

TEST_F(PeerRestart, PulseAudioAwayForAWhileShowsNothingAndTheNextVolumeChangeShows) {
    // The fresh server comes back at full volume, as a server restoring its last level would: so the
    // level before the outage is full too, and the return changes nothing anyone could see.
    ASSERT_TRUE(changeVolume("50%")) << NotchApplication::logText().toStdString();
    ASSERT_TRUE(changeVolume("100%")) << NotchApplication::logText().toStdString();

    outage.begins();
    ASSERT_TRUE(peer::stopPulse());
    peer::waitOutOutage();
    ASSERT_TRUE(peer::startPulse());
    outage.peerReturned();
    outage.expectNoPill();
    pactl({"set-sink-volume", "@DEFAULT_SINK@", "40%"});
    outage.expectTheChangeAloneShows("sound", app);
}

TEST_F(PeerRestart, UPowerAwayForAWhileShowsNothingAndTheNextBatteryChangeShows) {
    ASSERT_TRUE(waitUntil([] { return NotchApplication::logged("bluetooth start"); }))
        << NotchApplication::logText().toStdString();

    outage.begins();
    upower.reset();
    peer::waitOutOutage();
    // The new daemon reads the same battery as the one gone; then the charger goes in.
    ASSERT_NO_FATAL_FAILURE(startUPower());
    outage.peerReturned();
    outage.expectNoPill();
    setDisplayDevice(charging, 61);
    outage.expectTheChangeAloneShows("battery", app);
}

TEST_F(PeerRestart, BlueZAwayForAWhileShowsNothingAndTheNextHeadsetShows) {
    ASSERT_TRUE(waitUntil([] { return NotchApplication::logged("bluetooth start \u2192 started"); }))
        << NotchApplication::logText().toStdString();
    // A headset connected when the daemon goes is taken with it: that is the restart, not the user
    // disconnecting it.
    ASSERT_NO_FATAL_FAILURE(connectHeadset());
    ASSERT_TRUE(waitUntil([] { return NotchApplication::logged("emit connectivity prio="); }))
        << NotchApplication::logText().toStdString();

    outage.begins();
    bluez.reset();
    peer::waitOutOutage();
    ASSERT_NO_FATAL_FAILURE(startBlueZ());
    // The headset connects once the app has read the new daemon: one connected before that read is
    // one the daemon brought back with it, like a headset connected before launch, and has no pill.
    ASSERT_TRUE(waitUntil([] { return NotchApplication::logged("bluetooth appeared \u2192 started"); }))
        << NotchApplication::logText().toStdString();
    outage.peerReturned();
    outage.expectNoPill();
    ASSERT_NO_FATAL_FAILURE(connectHeadset());
    outage.expectTheChangeAloneShows("connectivity", app);
}

TEST_F(PeerRestart, APlayerGoneForAWhileIsFollowedByTheNextPlayersTrack) {
    Player first;
    ASSERT_TRUE(first.start({"440"}));
    // The first track is heard of before the outage, so what it brings is not counted in it.
    ASSERT_TRUE(waitUntil([] {
        return NotchApplication::logged("media primed") &&
               NotchApplication::logged("media playing=true title=lavfi:sine=frequency=440");
    })) << NotchApplication::logText().toStdString();
    waitUntil([] { return false; }, 1000);

    outage.begins();
    first.kill();
    peer::waitOutOutage();
    outage.peerReturned();
    // The player's end is a real change, the music stopped: its paused pill is the only one.
    const QStringList stopped = outage.pillsDuringOutage();
    EXPECT_EQ(stopped.size(), stopped.filter("emit nowPlaying").size()) << stopped.join('\n').toStdString();
    EXPECT_LE(stopped.size(), 1) << stopped.join('\n').toStdString();

    Player next;
    ASSERT_TRUE(next.start({"660"}));
    outage.expectTheChangeAloneShows("nowPlaying", app);
    EXPECT_TRUE(NotchApplication::logged("media playing=true title=lavfi:sine=frequency=660"))
        << NotchApplication::logText().toStdString();
}

TEST_F(PeerRestart, AKilledNowPlayingHelperIsStartedAgainAndTheNextTrackShows) {
    Player player;
    ASSERT_TRUE(player.start({"440", "660"}));
    ASSERT_TRUE(waitUntil([] {
        return NotchApplication::logged("media primed") &&
               NotchApplication::logged("media playing=true title=lavfi:sine=frequency=440");
    })) << NotchApplication::logText().toStdString();
    // When the app's first reading came before the player had its track, the first track is a change
    // with a pill of its own. Another track's pill waits behind it, so that pill has its time first.
    if (NotchApplication::logged("media EMIT lavfi:sine=frequency=440")) {
        waitUntil([] { return false; }, 11000);
    }
    const auto helpers = [&] { return app.children(QStringLiteral("vumo-nowplaying")); };
    const QStringList killed = helpers();
    ASSERT_EQ(killed.size(), 1) << killed.join(' ').toStdString();

    outage.begins();
    ASSERT_EQ(::kill(killed.front().toInt(), SIGKILL), 0);
    ASSERT_TRUE(waitUntil([&] { return !helpers().isEmpty() && helpers() != killed; }, 30000))
        << "the helper was not started again";
    outage.peerReturned();
    outage.expectNoPill();
    playerctl({"next"});
    outage.expectTheChangeAloneShows("nowPlaying", app);
    EXPECT_TRUE(NotchApplication::logged("media EMIT lavfi:sine=frequency=660"))
        << NotchApplication::logText().toStdString();
}

} // namespace
