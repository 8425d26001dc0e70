// The audio service on a real pulseaudio server with the null sinks nullA (default) and nullB.
#include "VumoPlatform/audio/linux/PulseAudioHardware.h"
#include "VumoServices/audio/AudioService.h"
#include "support/RunTool.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>

using namespace vumo::services;
using vumo::platform::PulseAudioHardware;
using vumo::test::runTool;
using vumo::test::runToolOrFail;
using vumo::test::waitUntil;

namespace {

// The tool is a client of its own, so the service sees its changes as another program's. Trimming
// drops the final newline, which lets an answer such as the default sink's name be compared with
// ==.
QString pactl(const QStringList& args) {
    return runToolOrFail("pactl", args).trimmed();
}

// PulseAudio keeps volumes as integers with 65536 for 100%, so 42% is stored as 27525 and reads
// back as 0.419998. Half a percent of slack absorbs that and still tells neighbouring whole
// percents apart.
bool near(double a, double b) {
    return std::abs(a - b) < 0.005;
}

// Each test begins with a running service that has reported NullA and with an empty log in
// `states`, so the tests can count what their own actions publish.
class AudioServiceOnPulse : public ::testing::Test {
protected:
    void SetUp() override {
        hardware = std::make_unique<PulseAudioHardware>();
        service = std::make_unique<AudioService>(*hardware);
        // Subscribed before start(), so that the first state the service publishes is logged too.
        service->states().consume(&context, [this](const AudioState& state) { states.push_back(state); });
        service->start();
        // The server answers asynchronously; until NullA has been reported, a change made by a
        // test could mix with the states of the start-up.
        ASSERT_TRUE(waitForState([](const AudioState& s) { return s.deviceName == "NullA"; }));
        states.clear();
    }

    void stopServer() {
        QFile file(pidFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const pid_t pid = file.readAll().trimmed().toInt();
        // toInt() gives 0 for text that is no number, and kill(0, ...) would signal the test's own
        // process group, so this check has to come before the kill.
        ASSERT_GT(pid, 0);
        ASSERT_EQ(::kill(pid, SIGTERM), 0);
        // SIGTERM only asks the server to quit. The vanished pid file shows that it has done so,
        // though the client may notice the loss later.
        ASSERT_TRUE(waitUntil([&] { return !QFile::exists(pidFile()); }));
    }

    void startServer() {
        const auto started =
            runTool(qEnvironmentVariable("VUMO_SOURCE_DIR") + "/tests/harness/vumo-start-pulse", {});
        ASSERT_TRUE(started.succeeded()) << started.errors.toStdString();
    }

    static QString pidFile() { return qEnvironmentVariable("XDG_RUNTIME_DIR") + "/pulse/pid"; }

    // Searches everything logged since the last clear, not just the newest state, so a state that
    // was passed through also matches. To wait for a fresh one, clear `states` first or match a
    // value that has not been logged yet.
    bool waitForState(const std::function<bool(const AudioState&)>& match) {
        return waitUntil([&] { return std::any_of(states.begin(), states.end(), match); });
    }

    // Looks up the display name, "NullB", not the sink name "nullB" that pactl takes. An absent
    // device gives nullopt, so the lookup can also serve as a condition to wait on.
    std::optional<AudioOutputDevice> device(const QString& name) const {
        for (const auto& d : service->outputDevices()) {
            if (QString::fromStdString(d.name) == name) {
                return d;
            }
        }
        return std::nullopt;
    }

    // Members are destroyed from the bottom up: the service goes before the hardware it was given,
    // and both go before `states`, which the subscribed callback writes to.
    QObject context;
    std::vector<AudioState> states;
    std::unique_ptr<PulseAudioHardware> hardware;
    std::unique_ptr<AudioService> service;
};

} // namespace

// A second change marks the end of what the first one produced, so "exactly one" needs no sleep.
TEST_F(AudioServiceOnPulse, AVolumeChangeByAnotherClientPublishesExactlyOneState) {
    pactl({"set-sink-volume", "nullA", "42%"});
    ASSERT_TRUE(waitForState([](const AudioState& s) { return near(s.volume, 0.42); }));
    pactl({"set-sink-mute", "nullA", "1"});
    ASSERT_TRUE(waitForState([](const AudioState& s) { return s.isMuted; }));
    // One state for the volume and one for the mute. A second state caused by the volume change
    // would arrive before the mute and make three.
    ASSERT_EQ(states.size(), 2u);
    EXPECT_TRUE(near(states[0].volume, 0.42) && !states[0].isMuted);
    EXPECT_EQ(states[0].transport, AudioState::Transport::virtual_);
    EXPECT_TRUE(states[0].canSetVolume);
}

TEST_F(AudioServiceOnPulse, ANewDefaultSinkRebindsAndTheOldSinkIsNoLongerHeard) {
    pactl({"set-default-sink", "nullB"});
    // The switch must be seen before the volumes change, since until then the service may still
    // rightly report nullA.
    ASSERT_TRUE(waitForState([](const AudioState& s) { return s.deviceName == "NullB"; }));
    // The old sink changes first, so if its 30% were still heard, it would be in the log by the
    // time the 55% of nullB arrives.
    pactl({"set-sink-volume", "nullA", "30%"});
    pactl({"set-sink-volume", "nullB", "55%"});
    ASSERT_TRUE(waitForState([](const AudioState& s) { return near(s.volume, 0.55); }));
    // The switch to NullB and its new volume, nothing for nullA.
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[1].deviceName, "NullB");
}

TEST_F(AudioServiceOnPulse, VolumeAndDefaultWrittenByTheServiceReachTheServer) {
    // Left and right differ on purpose. The loudest channel, 50%, is what the service reports as
    // the volume.
    pactl({"set-sink-volume", "nullA", "50%", "25%"});
    ASSERT_TRUE(waitForState([](const AudioState& s) { return near(s.volume, 0.5); }));
    service->setVolume(0.8);
    EXPECT_TRUE(near(service->currentState().volume, 0.8)) << "the cache takes the value at once";
    // Builds on the cached 0.8 without waiting for the server, so the target is 0.9. If the cache
    // still held 0.5, this would ask for 0.6.
    service->setVolume(service->currentState().volume + 0.1);
    EXPECT_TRUE(waitUntil([] {
        const auto volume = pactl({"get-sink-volume", "nullA"});
        // From 50% to 90% is a factor of 1.8, which takes the other channel from 25% to 45%. The
        // spaces match the padded percent column that pactl prints for each channel.
        return volume.contains("/  90% /") && volume.contains("/  45% /");
    })) << "all channels scale, keeping their balance";

    const auto nullB = device("NullB");
    ASSERT_TRUE(nullB);
    EXPECT_FALSE(nullB->isDefault);
    EXPECT_TRUE(service->setDefaultOutput(nullB->id));
    // A true return only says that the request was sent, so the server itself is asked until the
    // change shows.
    EXPECT_TRUE(waitUntil([] { return pactl({"get-default-sink"}) == "nullB"; }));
    ASSERT_TRUE(waitForState([](const AudioState& s) { return s.deviceName == "NullB"; }));
    // An id that belongs to no device is refused at once.
    EXPECT_FALSE(service->setDefaultOutput(nullB->id + 100));

    pactl({"set-sink-volume", "nullB", "150%"});
    EXPECT_TRUE(waitForState([](const AudioState& s) { return s.deviceName == "NullB" && s.volume == 1.0; }))
        << "amplification reads as full volume";
}

TEST_F(AudioServiceOnPulse, TheServersAnswerToADefaultRequestFindsTheCacheFollowingAlready) {
    const auto nullB = device("NullB");
    ASSERT_TRUE(nullB);
    // The answer can come on the client's own thread, while this thread polls; hence the atomics.
    std::atomic<int> answers{0};
    std::atomic<bool> accepted{false};
    std::atomic<vumo::platform::AudioDeviceId> defaultWhenHeard{0};
    ASSERT_TRUE(service->setDefaultOutput(nullB->id, [&](bool answer) {
        // Read inside the callback, because the order is the point: a read after the wait would
        // only show that the cache caught up at some time.
        defaultWhenHeard = hardware->defaultOutputDevice();
        accepted = answer;
        ++answers;
    }));
    ASSERT_TRUE(waitUntil([&] { return answers.load() == 1; }));
    EXPECT_TRUE(accepted.load());
    EXPECT_EQ(defaultWhenHeard.load(), nullB->id);
    EXPECT_EQ(pactl({"get-default-sink"}), "nullB");
}

TEST_F(AudioServiceOnPulse, PlayingASoundPublishesNothing) {
    QTemporaryFile silence;
    ASSERT_TRUE(silence.open());
    silence.write(QByteArray(44100 * 2 * 2 / 4, '\0')); // 0.25 s of 16-bit stereo
    // pacat opens the file by name in another process, so bytes still in this one's buffer would
    // be missing from the sound.
    silence.flush();
    const auto played = runTool("pacat", {"--playback", "--device=nullA", "--raw", "--format=s16le",
                                          "--rate=44100", "--channels=2", silence.fileName()});
    ASSERT_TRUE(played.succeeded()) << played.errors.toStdString();
    pactl({"set-sink-mute", "nullA", "1"});
    ASSERT_TRUE(waitForState([](const AudioState& s) { return s.isMuted; }));
    // The mute is the marker that ends the wait. A state published because of the playback would
    // have come before it and made the count 2.
    EXPECT_EQ(states.size(), 1u);
}

TEST_F(AudioServiceOnPulse, ARestartingServerShowsNoEmptyStateAndTheFreshOneFollows) {
    pactl({"set-sink-volume", "nullA", "42%"});
    ASSERT_TRUE(waitForState([](const AudioState& s) { return near(s.volume, 0.42); }));
    // From here on the log holds only what the stop and the restart produce.
    states.clear();
    stopServer();
    // The server's exit reaches the client's own thread a moment after its pid file goes.
    EXPECT_TRUE(waitUntil([&] { return !service->setDefaultOutput(1); })) << "no server";
    EXPECT_EQ(service->currentState().deviceName, "NullA") << "the last facts hold";

    startServer();
    ASSERT_TRUE(waitForState([](const AudioState& s) { return near(s.volume, 1.0); }))
        << "a fresh server's sink is at full volume";
    ASSERT_FALSE(states.empty());
    // The first state is checked rather than the last, since an empty state published while the
    // server was away would stand in front.
    EXPECT_EQ(states.front().deviceName, "NullA");
    EXPECT_TRUE(states.front().canSetVolume) << "no empty state before the real one";
    // Writing once more shows that the new connection carries requests as well as news, without
    // the service being started again.
    service->setVolume(0.3);
    EXPECT_TRUE(waitUntil([] { return pactl({"get-sink-volume", "nullA"}).contains("/  30% /"); }));
}

TEST_F(AudioServiceOnPulse, AServerThatStaysAwayEmptiesTheStateOnce) {
    // The service works on the hardware object, so it has to go before that object is replaced.
    service.reset();
    // This hardware is given 300 ms where the fixture's takes its default. With the server gone,
    // one emptied state is expected here, while the restart test expects none.
    hardware = std::make_unique<PulseAudioHardware>(std::chrono::milliseconds(300));
    service = std::make_unique<AudioService>(*hardware);
    service->states().consume(&context, [this](const AudioState& state) { states.push_back(state); });
    service->start();
    ASSERT_TRUE(waitForState([](const AudioState& s) { return s.deviceName == "NullA"; }));
    states.clear();
    stopServer();
    ASSERT_TRUE(waitForState([](const AudioState& s) { return !s.canSetVolume; }));
    EXPECT_EQ(states.size(), 1u);
    EXPECT_TRUE(states.front().deviceName.empty());
}

TEST_F(AudioServiceOnPulse, AServiceStartedBeforeTheServerPublishesTheServersStateFirst) {
    // Service first, then hardware, as in the fixture's own destruction; the log is cleared only
    // after both are gone, so no state of theirs can follow.
    service.reset();
    hardware.reset();
    states.clear();
    stopServer();
    hardware = std::make_unique<PulseAudioHardware>();
    service = std::make_unique<AudioService>(*hardware);
    service->states().consume(&context, [this](const AudioState& state) { states.push_back(state); });
    service->start();
    startServer();
    // Waits for any state at all, not for a matching one, so that an empty state published first
    // would be caught by the checks below.
    ASSERT_TRUE(waitUntil([&] { return !states.empty(); }));
    EXPECT_EQ(states.front().deviceName, "NullA");
    EXPECT_TRUE(states.front().canSetVolume);
}

TEST_F(AudioServiceOnPulse, ACombineSinkListsAsVirtual) {
    pactl({"load-module", "module-combine-sink", "sink_name=combined", "slaves=nullA,nullB"});
    // The name is the description PulseAudio makes up from the sinks it combines. The list is
    // polled because the new sink is announced asynchronously.
    ASSERT_TRUE(waitUntil([&] { return device("Simultaneous output to NullA, NullB").has_value(); }));
    EXPECT_EQ(device("Simultaneous output to NullA, NullB")->transport, AudioState::Transport::virtual_);
    // NullA, NullB and the combined sink: the sinks it plays to stay listed.
    EXPECT_EQ(service->outputDevices().size(), 3u);
}

namespace {

void runEventsFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// No server runs: the client's server is a socket in a fresh folder, where a test may put a stand-in
// that counts the connections made to it and drops each at once. The client finds that socket as on a
// desktop, by its runtime folder, or as the test environment names it, by PULSE_SERVER.
enum class ServerNamed { byRuntimeFolder, byPulseServer };

class PulseAudioHardwareWithoutAServer : public ::testing::TestWithParam<ServerNamed> {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        if (GetParam() == ServerNamed::byRuntimeFolder) {
            // PULSE_SERVER takes precedence over the runtime folder, so it must be unset for the
            // folder to be used at all.
            qunsetenv("PULSE_SERVER");
            qputenv("PULSE_RUNTIME_PATH", folder().toLocal8Bit());
        } else {
            qputenv("PULSE_SERVER", "unix:" + socketPath().toLocal8Bit());
        }
        QObject::connect(&standIn, &QLocalServer::newConnection, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time; otherwise the count could fall behind.
            while (QLocalSocket* socket = standIn.nextPendingConnection()) {
                ++connections;
                socket->abort();
                socket->deleteLater();
            }
        });
    }

    void TearDown() override {
        // The client goes first, while the settings it was started with still hold. The server
        // variable is then put back for the tests that follow in this process.
        hardware.reset();
        qunsetenv("PULSE_RUNTIME_PATH");
        qputenv("PULSE_SERVER", server);
    }

    // Only named here. The folder is made in listen(), so a client can be started before it
    // exists.
    QString folder() const { return root.filePath("pulse"); }
    QString socketPath() const { return folder() + "/native"; }

    void listen() {
        ASSERT_TRUE(QDir().mkpath(folder()));
        ASSERT_TRUE(standIn.listen(socketPath())) << standIn.errorString().toStdString();
    }

    // Read while the fixture is constructed, before SetUp changes the variable; TearDown restores
    // from this copy.
    const QByteArray server = qgetenv("PULSE_SERVER");
    QTemporaryDir root;
    QLocalServer standIn;
    // Changed only by the handler on this thread's event loop, so a plain int is enough.
    int connections = 0;
    std::unique_ptr<PulseAudioHardware> hardware;
};

INSTANTIATE_TEST_SUITE_P(, PulseAudioHardwareWithoutAServer,
                         ::testing::Values(ServerNamed::byRuntimeFolder, ServerNamed::byPulseServer),
                         [](const auto& info) {
                             return info.param == ServerNamed::byRuntimeFolder ? "ByRuntimeFolder"
                                                                               : "ByPulseServer";
                         });

} // namespace

TEST_P(PulseAudioHardwareWithoutAServer, AServerThatKeepsFailingIsTriedEverLessOften) {
    listen();
    hardware = std::make_unique<PulseAudioHardware>();
    ASSERT_TRUE(waitUntil([&] { return connections >= 1; }));
    runEventsFor(4000);
    // Retried every half second this would be eight more; waiting twice as long each time, three.
    EXPECT_LE(connections, 5);
    // With waits of 0.5, 1 and 2 s the retries fall at about 0.5, 1.5 and 3.5 s after the first
    // try, four connections in all. The bounds allow one fewer or one more.
    EXPECT_GE(connections, 3) << "it is still retried";
    EXPECT_FALSE(hardware->isConnected());
}

TEST_P(PulseAudioHardwareWithoutAServer, AServerStartingLaterIsTriedAsSoonAsItsSocketAppears) {
    hardware = std::make_unique<PulseAudioHardware>();
    // Long enough for the retries to have grown to seconds apart.
    runEventsFor(4000);
    // With waits that double from half a second, the tries after 3.5 s would next fall at about
    // 7.5 s. A connection within 1.5 s of this point therefore comes from noticing the socket, not
    // from the timer.
    listen();
    EXPECT_TRUE(waitUntil([&] { return connections >= 1; }, 1500))
        << "the socket's appearance in a folder made after the client started is seen";
}
