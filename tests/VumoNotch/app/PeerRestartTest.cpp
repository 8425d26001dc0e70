// The VumoNotch executable while a peer it listens to goes away for a few seconds and comes back: it
// keeps running, shows no pill for the outage itself, and shows the first real change after the
// peer's return. Which pills it presented is read from its diagnostics log.
#include "support/PeerRestart.h"
#include "support/DBusMock.h"
#include "support/MpvPlayer.h"
#include "support/NotchApplication.h"
#include "support/RunTool.h"
#include "support/WaitUntil.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>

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
        ASSERT_TRUE(app.launch(R"("soundDuration": 10.0, "batteryDuration": 10.0)"));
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

    // Mark where the outage begins and where the peer is back, in the log.
    void outageBegins() { m_outage = NotchApplication::logLines().size(); }
    void peerReturned() { m_return = NotchApplication::logLines().size(); }

    // The pills presented or held during the outage and since the peer's return.
    QStringList pillsDuringOutage() const {
        return NotchApplication::logLines()
            .mid(m_outage, m_return - m_outage)
            .filter(QStringLiteral(" emit "));
    }
    QStringList pillsSinceReturn() const {
        return NotchApplication::logLines().mid(m_return).filter(QStringLiteral(" emit "));
    }

    void expectNoPillDuringOutage() const {
        const QStringList pills = pillsDuringOutage();
        EXPECT_TRUE(pills.isEmpty()) << pills.join('\n').toStdString();
    }

    // After the change made on the peer's return, its pill shows and no other pill comes with it.
    void expectTheChangeAloneShows(const QString& kind) {
        const QString shown = "emit " + kind + " prio=";
        EXPECT_TRUE(waitUntil(
            [&] {
                const QStringList pills = pillsSinceReturn().filter(shown);
                return !pills.isEmpty() && pills.front().endsWith("present");
            },
            30000))
            << NotchApplication::logText().toStdString();
        // A pill for the return itself would come with the change or just before it.
        waitUntil([] { return false; }, 500);
        const QStringList pills = pillsSinceReturn();
        EXPECT_EQ(pills.size(), 1) << pills.join('\n').toStdString();
        EXPECT_EQ(app.process().state(), QProcess::Running) << app.output().toStdString();
    }

    std::unique_ptr<DBusMock> upower;
    std::unique_ptr<DBusMock> bluez;
    NotchApplication app;

private:
    qsizetype m_outage = 0;
    qsizetype m_return = 0;
};

TEST_F(PeerRestart, PulseAudioAwayForAWhileShowsNothingAndTheNextVolumeChangeShows) {
    // The fresh server comes back at full volume, as a server restoring its last level would: so the
    // level before the outage is full too, and the return changes nothing anyone could see.
    ASSERT_TRUE(changeVolume("50%")) << NotchApplication::logText().toStdString();
    ASSERT_TRUE(changeVolume("100%")) << NotchApplication::logText().toStdString();

    outageBegins();
    ASSERT_TRUE(peer::stopPulse());
    peer::waitOutOutage();
    ASSERT_TRUE(peer::startPulse());
    peerReturned();
    expectNoPillDuringOutage();
    pactl({"set-sink-volume", "@DEFAULT_SINK@", "40%"});
    expectTheChangeAloneShows("sound");
}

TEST_F(PeerRestart, UPowerAwayForAWhileShowsNothingAndTheNextBatteryChangeShows) {
    ASSERT_TRUE(waitUntil([] { return NotchApplication::logged("bluetooth start"); }))
        << NotchApplication::logText().toStdString();

    outageBegins();
    upower.reset();
    peer::waitOutOutage();
    // The new daemon reads the same battery as the one gone; then the charger goes in.
    ASSERT_NO_FATAL_FAILURE(startUPower());
    peerReturned();
    expectNoPillDuringOutage();
    setDisplayDevice(charging, 61);
    expectTheChangeAloneShows("battery");
}

TEST_F(PeerRestart, BlueZAwayForAWhileShowsNothingAndTheNextHeadsetShows) {
    ASSERT_TRUE(waitUntil([] { return NotchApplication::logged("bluetooth start \u2192 started"); }))
        << NotchApplication::logText().toStdString();

    outageBegins();
    bluez.reset();
    peer::waitOutOutage();
    ASSERT_NO_FATAL_FAILURE(startBlueZ());
    peerReturned();
    expectNoPillDuringOutage();
    const auto reply = bluez->call("/", bluezMock, "AddDevice",
                                   {QString("hci0"), QString("11:22:33:44:55:66"), QString("Headphones")});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    ASSERT_EQ(bluez->call(reply.arguments().value(0).toString(), "org.bluez.Device1", "Connect").type(),
              QDBusMessage::ReplyMessage);
    expectTheChangeAloneShows("connectivity");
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

    outageBegins();
    first.kill();
    peer::waitOutOutage();
    peerReturned();
    // The player's end is a real change, the music stopped: its paused pill is the only one.
    const QStringList stopped = pillsDuringOutage();
    EXPECT_EQ(stopped.size(), stopped.filter("emit nowPlaying").size()) << stopped.join('\n').toStdString();
    EXPECT_LE(stopped.size(), 1) << stopped.join('\n').toStdString();

    Player next;
    ASSERT_TRUE(next.start({"660"}));
    expectTheChangeAloneShows("nowPlaying");
    EXPECT_TRUE(NotchApplication::logged("media playing=true title=lavfi:sine=frequency=660"))
        << NotchApplication::logText().toStdString();
}

TEST_F(PeerRestart, AKilledNowPlayingHelperIsStartedAgainAndTheNextTrackShows) {
    Player player;
    ASSERT_TRUE(player.start({"440", "660"}));
    ASSERT_TRUE(waitUntil([] { return NotchApplication::logged("media primed"); }))
        << NotchApplication::logText().toStdString();
    const auto helpers = [&] {
        return vumo::test::runTool("/usr/bin/pgrep", {"-P", QString::number(app.process().processId()), "-x",
                                                      "vumo-nowplaying"})
            .output.split('\n', Qt::SkipEmptyParts);
    };
    const QStringList killed = helpers();
    ASSERT_EQ(killed.size(), 1) << killed.join(' ').toStdString();

    outageBegins();
    ASSERT_EQ(::kill(killed.front().toInt(), SIGKILL), 0);
    ASSERT_TRUE(waitUntil([&] { return !helpers().isEmpty() && helpers() != killed; }, 30000))
        << "the helper was not started again";
    peerReturned();
    expectNoPillDuringOutage();
    playerctl({"next"});
    expectTheChangeAloneShows("nowPlaying");
    EXPECT_TRUE(NotchApplication::logged("media EMIT lavfi:sine=frequency=660"))
        << NotchApplication::logText().toStdString();
}

} // namespace
