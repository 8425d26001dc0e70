/*
 * Runs the real helper against real mpv players on the session bus, and checks that what
 * MediaRemoteSource publishes agrees with what the players say of themselves. The fixture starts
 * the source first and a player second, and keeps the last published state in `latest`. Commands
 * go out through the source; their effect is then looked for twice, at the player, through
 * playerctl or direct D-Bus calls, and in `latest`. With two players running, the tests use bus
 * names to tell which one a command reached. Each step waits for the one before to show, as
 * players, helper and source run independently.
 */
#include "VumoServices/nowplaying/MediaRemoteSource.h"

#include "VumoDBus/Values.h"
#include "VumoPlatform/runtime/QtScheduler.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"
#include "support/DBusMock.h"
#include "support/MpvPlayer.h"
#include "support/RunTool.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>

using namespace vumo::services;
using namespace vumo::platform;
using vumo::test::waitUntil;

using vumo::test::mprisPlugin;
using vumo::test::playerctl;

namespace {

// A silent 8 kHz mono WAV whose INFO chunk carries the title and artist players show.
void writeWav(const QString& path, const QByteArray& title, const QByteArray& artist, int seconds) {
    // A RIFF chunk is a four-letter id, a little-endian 32-bit size and the body. Bodies have to
    // take up an even number of bytes: "Alpha Song" with its closing zero is 11 bytes and gets one
    // more.
    const auto chunk = [](const char* id, QByteArray body) {
        if (body.size() % 2) {
            body.append('\0');
        }
        QByteArray size(4, '\0');
        qToLittleEndian<quint32>(body.size(), size.data());
        return QByteArray(id, 4) + size + body;
    };
    // The number of bytes follows from the argument's type, so the quint16 casts below matter: a
    // plain int would write four bytes and shift all the fields after it.
    const auto le = [](auto value) {
        QByteArray bytes(sizeof value, '\0');
        qToLittleEndian(value, bytes.data());
        return bytes;
    };
    const quint32 rate = 8000;
    // In order: PCM, one channel, samples per second, bytes per second, bytes per sample frame and
    // bits per sample. With one byte per sample, the two rates are the same.
    const QByteArray format =
        le(quint16(1)) + le(quint16(1)) + le(rate) + le(rate) + le(quint16(1)) + le(quint16(8));
    const QByteArray info = "INFO" + chunk("INAM", title + '\0') + chunk("IART", artist + '\0');
    // Eight-bit WAV samples are unsigned, so silence is the middle value 0x80 and not zero. 30
    // seconds take 8000 * 30 = 240000 bytes.
    const QByteArray body = "WAVE" + chunk("fmt ", format) + chunk("LIST", info) +
                            chunk("data", QByteArray(int(rate) * seconds, char(0x80)));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(chunk("RIFF", body));
}

// Its output only: empty while no player answers.
double playerctlPosition() {
    bool ok = false;
    const double value = playerctl({"position"}).toDouble(&ok);
    // Comparisons with NaN are false, so a wait such as `position >= 1` goes on while no player
    // answers; a zero could pass for a real position.
    return ok ? value : NAN;
}

const QString playerInterface = "org.mpris.MediaPlayer2.Player";

// playerctl's --player=mpv would match every mpv instance: the tests address each by its bus name.
bool tell(const QString& busName, const QString& method) {
    const auto call =
        QDBusMessage::createMethodCall(busName, "/org/mpris/MediaPlayer2", playerInterface, method);
    // Blocks for up to five seconds. An error reply and a time-out both give `false`.
    return QDBusConnection::sessionBus().call(call, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
}

QVariant property(const QString& busName, const QString& name) {
    auto call = QDBusMessage::createMethodCall(busName, "/org/mpris/MediaPlayer2",
                                               "org.freedesktop.DBus.Properties", "Get");
    // Get takes the interface that owns the property and then the property's name; the call itself
    // goes to the standard Properties interface.
    call << playerInterface << name;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
    return vumo::dbus::plain(reply.arguments().value(0));
}

QString status(const QString& busName) {
    return property(busName, "PlaybackStatus").toString();
}

QString title(const QString& busName) {
    return property(busName, "Metadata").toMap().value("xesam:title").toString();
}

double seconds(const QString& busName) {
    // MPRIS gives positions in microseconds: 20000000 becomes 20.
    return property(busName, "Position").toDouble() / 1e6;
}

// Owns the source under test and up to two players. `mpv` is started for every test, `second` only
// by startSecondPlayer().
class MediaRemoteSourceMprisTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(mprisPlugin().isEmpty()) << "mpv-mpris is not installed";
        writeWav(dir.filePath("a.wav"), "Alpha Song", "Test Band", 30);
        writeWav(dir.filePath("b.wav"), "Beta Song", "Other Band", 30);
        // A copy of our own: the orphan sweep of a test running beside this one kills helpers of its
        // path whose parent is not the application, as test processes are not.
        const QString helper = MediaRemoteSource::helperPath(dir.path());
        ASSERT_TRUE(QFile::copy(
            MediaRemoteSource::helperPath(qEnvironmentVariable("VUMO_BUILD_DIR") + "/bin"), helper));
        source = MediaRemoteSource::init(helper, {scheduler, queue, clock, log});
        ASSERT_NE(source, nullptr) << helper.toStdString();
        // Connected before start(), so that the first state can't be missed.
        source->states().consume(&context, [this](const NowPlayingState& state) {
            latest = state;
            ++snapshots;
        });
        source->start();
        // Counting snapshots is what proves that the empty state was reported: `latest` starts out
        // empty as well. The player is started only after this, so its song can't get in first.
        ASSERT_TRUE(waitUntil([&] { return snapshots > 0; })) << "the helper reports the empty state first";
        EXPECT_TRUE(latest.isEmpty());

        // Two files, so that a "next" command has somewhere to go.
        startPlayer(mpv, {dir.filePath("a.wav"), dir.filePath("b.wav")});
    }

    void startPlayer(QProcess& player, const QStringList& files) {
        player.setStandardInputFile(QProcess::nullDevice());
        player.setStandardOutputFile(QProcess::nullDevice());
        player.setStandardErrorFile(QProcess::nullDevice());
        // `--no-config` keeps the user's settings out, the null outputs need no sound card or
        // display, and `--idle=no` lets mpv quit after its last file. The script is the plugin
        // that puts mpv on the bus.
        player.start("/usr/bin/mpv", QStringList{"--no-config", "--ao=null", "--vo=null", "--idle=no",
                                                 "--script=" + mprisPlugin()} +
                                         files);
        ASSERT_TRUE(player.waitForStarted());
    }

    // A second mpv playing "Gamma Song", once it is what the source shows; its bus name.
    QString startSecondPlayer() {
        writeWav(dir.filePath("c.wav"), "Gamma Song", "Third Band", 30);
        startPlayer(second, {dir.filePath("c.wav")});
        // EXPECT and not ASSERT, because the function returns a value. Callers check HasFailure()
        // afterwards to stop the test. By then "Gamma Song" is both playing and shown.
        EXPECT_TRUE(waitUntil([&] { return latest.title == "Gamma Song" && latest.isPlaying; }, 10000));
        // The first mpv already holds the plain name, so the second one's name ends in its process
        // id.
        return "org.mpris.MediaPlayer2.mpv.instance" + QString::number(second.processId());
    }

    void TearDown() override {
        // The source goes before the players are killed, so their disappearance is no longer
        // reported to the test.
        source.reset();
        for (QProcess* player : {&mpv, &second}) {
            // A test may have ended its player already. The others are killed and waited for, so
            // that neither they nor their bus names are left for the next test.
            if (player->state() != QProcess::NotRunning) {
                player->kill();
                player->waitForFinished();
            }
        }
    }

    // Worked out for the present moment from the last state, so it moves on between snapshots
    // while a song plays. NaN, when the state has no position, fails the comparisons made with it.
    double position() const { return latest.position(clock.now()).value_or(NAN); }

    QTemporaryDir dir;
    QtScheduler scheduler;
    ThreadSerialQueue queue{"app.tolvane.notch.media"};
    vumo::kit::SystemClock clock;
    DiagnosticsLog log{[] { return false; }};
    QObject context;
    // Declared after the scheduler, queue, clock and log it is made with, so that it is destroyed
    // before them.
    std::unique_ptr<MediaRemoteSource> source;
    NowPlayingState latest;
    int snapshots = 0;
    QProcess mpv;
    QProcess second;
    const QString firstName = "org.mpris.MediaPlayer2.mpv";
};

} // namespace

TEST_F(MediaRemoteSourceMprisTest, PublishesWhatThePlayerPlaysAndTheEmptyStateWhenItQuits) {
    ASSERT_TRUE(waitUntil([&] { return latest.title == "Alpha Song" && latest.isPlaying; }, 10000));
    EXPECT_EQ(playerctl({"metadata", "title"}), "Alpha Song");
    EXPECT_EQ(latest.artist, playerctl({"metadata", "artist"}));
    // The length is in microseconds too, so the 30-second file gives 30. A missing duration counts
    // as 0 and fails.
    EXPECT_NEAR(latest.duration.value_or(0), playerctl({"metadata", "mpris:length"}).toDouble() / 1e6, 0.01);
    EXPECT_EQ(playerctl({"status"}), "Playing");
    EXPECT_EQ(latest.playbackRate, 1);
    EXPECT_EQ(latest.bundleIdentifier, "mpv");

    // The position moves, and keeps agreeing with the player's.
    for (const double reached : {1.0, 2.0}) {
        // Waiting on the player's own position gives two checks a second apart; one check alone
        // could pass with a position that stands still. The half second allows for the time
        // between the two readings.
        ASSERT_TRUE(waitUntil([&] { return playerctlPosition() >= reached; }, 10000));
        EXPECT_NEAR(position(), playerctlPosition(), 0.5) << "at " << reached << " s";
    }

    mpv.terminate();
    ASSERT_TRUE(mpv.waitForFinished(5000));
    // Compares with a default-made state, so no field of the last song may be left over.
    ASSERT_TRUE(waitUntil([&] { return latest == NowPlayingState(); }, 5000));
}

TEST_F(MediaRemoteSourceMprisTest, CommandsReachThePlayer) {
    ASSERT_TRUE(waitUntil([&] { return latest.title == "Alpha Song" && latest.isPlaying; }, 10000));

    source->send(MediaCommand::next());
    ASSERT_TRUE(waitUntil([&] { return playerctl({"metadata", "title"}) == "Beta Song"; }, 5000));
    // Title and artist are awaited together, since the title alone would not show that the artist
    // changed with it.
    ASSERT_TRUE(
        waitUntil([&] { return latest.title == "Beta Song" && latest.artist == "Other Band"; }, 5000));

    source->send(MediaCommand::pause());
    ASSERT_TRUE(waitUntil([&] { return playerctl({"status"}) == "Paused"; }, 5000));
    ASSERT_TRUE(waitUntil([&] { return !latest.isPlaying && latest.playbackRate == 0; }, 5000));

    source->send(MediaCommand::seek(12.5));
    ASSERT_TRUE(waitUntil([&] { return std::abs(playerctlPosition() - 12.5) < 0.5; }, 5000));
    ASSERT_TRUE(waitUntil([&] { return std::abs(position() - 12.5) < 0.5; }, 5000));
    // A much tighter limit than the 0.5 used during playback, possible because neither position
    // moves between the two readings.
    EXPECT_NEAR(position(), playerctlPosition(), 0.05) << "paused: both hold still";
}

TEST_F(MediaRemoteSourceMprisTest, FollowsThePlayerThatLastStartedPlayingElseAPausedOne) {
    ASSERT_TRUE(waitUntil([&] { return latest.title == "Alpha Song" && latest.isPlaying; }, 10000));
    const QString secondName = startSecondPlayer();
    ASSERT_FALSE(HasFailure());

    // Pausing the shown player has to bring back the first one, which has been playing all along.
    ASSERT_TRUE(tell(secondName, "Pause"));
    ASSERT_TRUE(waitUntil([&] { return latest.title == "Alpha Song" && latest.isPlaying; }, 5000))
        << "a playing player wins over a paused one";

    ASSERT_TRUE(tell(firstName, "Pause"));
    ASSERT_TRUE(waitUntil([&] { return latest.title == "Gamma Song" && !latest.isPlaying; }, 5000))
        << "with both paused, the one that started playing last";
}

TEST_F(MediaRemoteSourceMprisTest, CommandsReachThePlayerShownAndNoOther) {
    ASSERT_TRUE(waitUntil([&] { return latest.title == "Alpha Song" && latest.isPlaying; }, 10000));
    const QString secondName = startSecondPlayer();
    ASSERT_FALSE(HasFailure());

    // The second started last and is shown.
    source->send(MediaCommand::pause());
    // Asks each player by its bus name, as `latest` tells only of the one that is shown.
    ASSERT_TRUE(waitUntil([&] { return status(secondName) == "Paused"; }, 5000));
    EXPECT_EQ(status(firstName), "Playing");

    // Both play, and the first, started again last, is shown: the players' order on the bus is
    // the other way round from the first step.
    ASSERT_TRUE(tell(firstName, "Pause"));
    // Each wait settles one change before the next is made. The order in which the players started
    // is what decides here, so two changes must not overlap.
    ASSERT_TRUE(waitUntil([&] { return latest.title == "Gamma Song" && !latest.isPlaying; }, 5000));
    ASSERT_TRUE(tell(secondName, "Play"));
    ASSERT_TRUE(waitUntil([&] { return latest.title == "Gamma Song" && latest.isPlaying; }, 5000));
    ASSERT_TRUE(tell(firstName, "Play"));
    ASSERT_TRUE(waitUntil([&] { return latest.title == "Alpha Song" && latest.isPlaying; }, 5000));

    source->send(MediaCommand::next());
    ASSERT_TRUE(waitUntil([&] { return title(firstName) == "Beta Song"; }, 5000));
    ASSERT_TRUE(waitUntil([&] { return latest.title == "Beta Song"; }, 5000));
    source->send(MediaCommand::seek(20));
    // The song plays on after the seek, hence the full second of leeway.
    ASSERT_TRUE(waitUntil([&] { return std::abs(seconds(firstName) - 20) < 1; }, 5000));
    EXPECT_EQ(title(secondName), "Gamma Song");
    EXPECT_EQ(status(secondName), "Playing");
    // The second player has only played forward from the start of its song. A seek to 20 would
    // have put it at 20 or beyond, well past this limit.
    EXPECT_LT(seconds(secondName), 15) << "the seek reached the second player";
}
