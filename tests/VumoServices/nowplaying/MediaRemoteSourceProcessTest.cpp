/*
 * Checks how MediaRemoteSource runs its helper as a child process: launching, reading its output,
 * relaunching, stopping, self-testing and sending commands. A shell script takes the helper's
 * place; FAKE_HELPER_MODE picks how it behaves and FAKE_HELPER_LOG names the file where it notes
 * its runs, which the tests read back. Time moves only through the manual scheduler, so relaunch
 * delays take no real time, while the processes are real and have to be waited for. Work put on
 * the manual queue runs when a test calls runPending(); one test uses a threaded queue instead.
 * Environment changes affect only processes launched after them.
 */
#include "VumoServices/nowplaying/MediaRemoteSource.h"

#include "VumoKit/fake/ManualClock.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"
#include "VumoPlatform/runtime/fake/ManualScheduler.h"
#include "VumoPlatform/runtime/fake/ManualSerialQueue.h"
#include "support/DBusMock.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

using namespace vumo::services;
using namespace vumo::platform;
using vumo::kit::ManualClock;
using vumo::test::waitUntil;

namespace {

// No stat file means no such process. A process that has ended but has not been collected by its
// parent still has one, with the state Z, and counts as gone too.
bool processGone(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return true;
    }
    const QByteArray fields = stat.readAll();
    // The state follows the program name, which stands in brackets and may itself hold spaces and
    // brackets. Searching for the last bracket copes with that: in "812 (a) b) Z 1" the letter two
    // places after it is Z.
    return fields.mid(fields.lastIndexOf(')') + 2, 1) == "Z";
}

class MediaRemoteSourceProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // A copy of our own: the orphan sweep of a parallel test must not see this test's helpers.
        helper = MediaRemoteSource::helperPath(dir.path());
        ASSERT_TRUE(QFile::copy(QString::fromLocal8Bit(qgetenv("VUMO_SOURCE_DIR")) +
                                    "/tests/fixtures/nowplaying/fake-helper.sh",
                                helper));
        logFolder = dir.filePath("log");
        QDir().mkdir(logFolder);
        QFile::setPermissions(logFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Helpers inherit this variable and append to the file; it lies in the test's own folder,
        // so each test starts with no runs.
        qputenv("FAKE_HELPER_LOG", QFile::encodeName(dir.filePath("runs")));
        // The environment outlives a test, so a mode set by an earlier one has to be cleared.
        qunsetenv("FAKE_HELPER_MODE");
    }

    std::unique_ptr<MediaRemoteSource> makeSource(SerialQueue& queue,
                                                  std::optional<QString> testProgram = {}) {
        return MediaRemoteSource::init(helper, {scheduler, queue, clock, log}, std::move(testProgram));
    }

    QStringList runs() const {
        QFile file(dir.filePath("runs"));
        // The file appears with the first run, so a missing one means that nothing has been
        // launched.
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    // The runs' arguments, without the process ids.
    QStringList runArguments() const {
        QStringList result;
        for (const QString& run : runs()) {
            const QStringList words = run.split(' ');
            // "start 812 stream --debounce=120" becomes "start stream --debounce=120"; the lines
            // for ends are kept as they are.
            result.push_back(words[0] == "start" ? (QStringList{"start"} + words.mid(2)).join(' ') : run);
        }
        return result;
    }
    // Counts only exact matches, so it also fixes the arguments a stream is launched with.
    qsizetype streamStarts() const { return runArguments().count("start stream --debounce=120"); }
    QStringList traces() const {
        QStringList lines = log.recentLines(100);
        for (QString& line : lines) {
            // Drops what comes before the first double space in each log line, so that the rest
            // can be compared word for word.
            line = line.section("  ", 1);
        }
        return lines;
    }

    QTemporaryDir dir;
    QString helper;
    QString logFolder;
    ManualClock clock;
    // The clock has to be declared first, as the scheduler is made from it.
    ManualScheduler scheduler{clock};
    ManualSerialQueue queue;
    // The folder is looked up through the function each time it is needed. That matters because
    // the log is built with the fixture, before SetUp() fills in `logFolder`.
    DiagnosticsLog log{[] { return true; }, [this]() -> std::optional<QString> { return logFolder; }};
};

} // namespace

TEST_F(MediaRemoteSourceProcessTest, YieldsASourceOnlyForAnExecutableHelper) {
    EXPECT_NE(makeSource(queue), nullptr);
    // Only the right to execute is taken away; the file is still there and readable.
    QFile::setPermissions(helper, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(makeSource(queue), nullptr) << "not executable";
    EXPECT_EQ(MediaRemoteSource::init(dir.filePath("missing"), {scheduler, queue, clock, log}), nullptr);
    EXPECT_EQ(MediaRemoteSource::init(dir.path(), {scheduler, queue, clock, log}), nullptr) << "a folder";
    EXPECT_TRUE(runs().isEmpty()) << "making a source launches nothing";
}

TEST_F(MediaRemoteSourceProcessTest, StreamOutputBecomesSnapshotsAndBadLinesAreTraced) {
    qputenv("FAKE_HELPER_MODE", "lines");
    auto source = makeSource(queue);
    std::vector<NowPlayingState> seen;
    QObject context;
    source->states().consume(&context, [&](const NowPlayingState& s) { seen.push_back(s); });
    source->start();
    // Output and traces are awaited together, since the bad lines may be read after the second
    // good one.
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 2 && traces().size() == 2; }));

    NowPlayingState first;
    first.title = "One";
    first.isPlaying = true;
    first.playbackRate = 1;
    first.elapsed = 5;
    // The manual clock is not moved in this test, so the time noted on arrival equals the present
    // one exactly.
    first.elapsedAsOf = clock.now();
    EXPECT_EQ(seen[0], first);
    NowPlayingState second = first;
    // The euro sign takes three bytes in UTF-8, so it can be cut in two by a read.
    second.artist = QString::fromUtf8("\u20ac");
    EXPECT_EQ(seen[1], second)
        << "a diff keeps what it does not name; the character split across reads is whole";
    // Keys are matched with regard to case: "Payload" is not taken for "payload".
    EXPECT_EQ(traces(), (QStringList{"[media] ingest: JSON parse FAILED for 8 bytes",
                                     "[media] ingest: no payload key; keys=[\"Payload\"]"}));
}

TEST_F(MediaRemoteSourceProcessTest, AStreamThatKeepsEndingIsRelaunchedWithAGrowingDelay) {
    qputenv("FAKE_HELPER_MODE", "exit");
    auto source = makeSource(queue);
    source->start();
    // The delay doubles from 2 seconds and stops growing at 30, where the next doubling would have
    // given 32.
    const double delays[] = {2, 4, 8, 16, 30, 30, 30};
    for (int n = 1; n <= 7; ++n) {
        ASSERT_TRUE(waitUntil([&] { return source->restartCount() == n; })) << "end " << n;
        // Healthy after the first and second end, no longer from the third on.
        EXPECT_EQ(source->isHealthy(), n < 3);
        ASSERT_EQ(scheduler.activeCount(), 1u);
        const double delay = delays[n - 1];
        // Stops a hundredth of a second short: the timer must still be waiting and the number of
        // launches unchanged. The last hundredth then has to set it off.
        scheduler.advance(delay - 0.01);
        EXPECT_EQ(scheduler.activeCount(), 1u) << "relaunched before " << delay << " s";
        EXPECT_EQ(streamStarts(), n);
        scheduler.advance(0.01);
        EXPECT_EQ(scheduler.activeCount(), 0u) << "not relaunched at " << delay << " s";
    }
}

TEST_F(MediaRemoteSourceProcessTest, StopTerminatesTheStreamAndSuppressesRestarts) {
    auto source = makeSource(queue);
    source->start();
    ASSERT_TRUE(waitUntil([&] { return streamStarts() == 1; }));
    source->stop();
    // An end that was asked for is counted like any other; what stop() prevents is the relaunch,
    // so no timer may be waiting.
    ASSERT_TRUE(waitUntil([&] { return source->restartCount() == 1; })) << "the end is counted";
    EXPECT_EQ(scheduler.activeCount(), 0u);

    // Started again at once: the old process's end must not bring a second one.
    source->start();
    ASSERT_TRUE(waitUntil([&] { return streamStarts() == 2; }));
    // The second word of a "start" line is the process id. It is read now, because the last line
    // will be another process's after the restart.
    const qint64 pid = runs().last().section(' ', 1, 1).toLongLong();
    source->stop();
    source->start();
    // One more end and one more launch: the end of the old process, arriving after start(), is
    // counted but neither schedules a relaunch nor disturbs the new process.
    ASSERT_TRUE(waitUntil([&] { return source->restartCount() == 2 && streamStarts() == 3; }));
    EXPECT_EQ(scheduler.activeCount(), 0u);
    EXPECT_TRUE(processGone(pid));

    // The running helper keeps the mode it was launched with; the change reaches the one launched
    // by the start() below.
    qputenv("FAKE_HELPER_MODE", "exit");
    source->stop();
    source->start();
    // The count goes from 2 to 3 with the helper stopped here, and to 4 with the new one, which
    // exits by itself. Only that last end leaves a relaunch waiting.
    ASSERT_TRUE(waitUntil([&] { return source->restartCount() == 4; }));
    ASSERT_EQ(scheduler.activeCount(), 1u);
    source->stop();
    EXPECT_EQ(scheduler.activeCount(), 0u) << "a pending relaunch is called off";
}

TEST_F(MediaRemoteSourceProcessTest, ARelaunchDropsTheUnfinishedLineOfTheOldProcess) {
    qputenv("FAKE_HELPER_MODE", "partial");
    auto source = makeSource(queue);
    std::vector<NowPlayingState> seen;
    QObject context;
    source->states().consume(&context, [&](const NowPlayingState& s) { seen.push_back(s); });
    source->start();
    ASSERT_TRUE(waitUntil([&] { return source->restartCount() == 1; }));
    // Has to be changed before the clock moves, as the relaunch happens within advance(). The
    // first delay is 2 seconds.
    qputenv("FAKE_HELPER_MODE", "lines");
    scheduler.advance(2);
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen[0].title, "One") << "the new process's first line is read whole";
    // The 15 bytes left without a line end are discarded at the relaunch. Joined to the new
    // process's output, they would have spoilt its first line.
    EXPECT_EQ(traces().value(0), "[media] spawn: dropped 15 bytes of an unfinished line");
}

TEST_F(MediaRemoteSourceProcessTest, AFailedLaunchEmptiesTheCapabilitiesAndIsNotRetried) {
    auto source = makeSource(queue);
    EXPECT_EQ(source->capabilities().rawValue(), 7);
    // Removed only after the source has been made, since making one checks the file. It is the
    // launch itself that fails.
    QFile::remove(helper);
    source->start();
    ASSERT_TRUE(waitUntil([&] { return source->capabilities().isEmpty(); }));
    EXPECT_EQ(source->restartCount(), 0);
    // No timer and no counted restart: a helper that can't be launched is treated differently from
    // one that starts and then ends.
    EXPECT_EQ(scheduler.activeCount(), 0u);
}

TEST_F(MediaRemoteSourceProcessTest, SelfTestPassesOnStatusZeroAndFailsOtherwiseOrOnTimeOut) {
    EXPECT_TRUE(makeSource(queue)->selfTest(5)) << "no test program: nothing to run";
    EXPECT_TRUE(runs().isEmpty());

    auto source = makeSource(queue, dir.filePath("test-program"));
    EXPECT_TRUE(source->selfTest(5));
    // The program's path is handed to the helper as its first argument, followed by "test".
    EXPECT_EQ(runArguments(), QStringList{"start " + dir.filePath("test-program") + " test"});
    qputenv("FAKE_HELPER_TEST_STATUS", "3");
    EXPECT_FALSE(source->selfTest(5));

    // Back to a passing status, so that only the time-out can make the next self-test fail: 0.2
    // seconds allowed against the 60 the helper is told to take.
    qputenv("FAKE_HELPER_TEST_STATUS", "0");
    qputenv("FAKE_HELPER_TEST_SECONDS", "60");
    EXPECT_FALSE(source->selfTest(0.2));
    const qint64 pid = runs().last().section(' ', 1, 1).toLongLong();
    EXPECT_TRUE(processGone(pid)) << "a test that outlives its time-out is ended";
    qunsetenv("FAKE_HELPER_TEST_SECONDS");
    qunsetenv("FAKE_HELPER_TEST_STATUS");
}

TEST_F(MediaRemoteSourceProcessTest, CommandsRunOneAtATimeInOrderWithTheirArguments) {
    // A queue with a real thread, so that commands could overlap if they were not run one by one.
    ThreadSerialQueue media("app.tolvane.notch.media");
    auto source = makeSource(media);
    source->send(MediaCommand::play());
    source->send(MediaCommand::seek(61.25));
    source->send(MediaCommand::speed(0.5));
    source->send(MediaCommand::repeatMode(RepeatMode::all));
    // An empty job waits its turn behind the four commands, so when sync() returns they have all
    // ended and the log is complete.
    media.sync([] {});
    // An "end" before the next "start" shows that no two ran at once. The seek goes out in
    // microseconds, 61.25 seconds as 61250000, and the speed with two decimals.
    EXPECT_EQ(runArguments(),
              (QStringList{"start send 0", "end send 0", "start seek 61250000", "end seek 61250000",
                           "start speed 0.50", "end speed 0.50", "start repeat all", "end repeat all"}));
}

TEST_F(MediaRemoteSourceProcessTest, CommandsNameThePlayerTheStreamFollows) {
    qputenv("FAKE_HELPER_MODE", "lines");
    auto source = makeSource(queue);
    int snapshots = 0;
    QObject context;
    source->states().consume(&context, [&](const NowPlayingState&) { ++snapshots; });
    // Sent before the stream has started, when no player is known yet.
    source->send(MediaCommand::next());
    source->start();
    ASSERT_TRUE(waitUntil([&] { return snapshots == 2; }));
    source->send(MediaCommand::pause());
    // Runs both waiting commands. The first still goes out without a player, so the name is
    // settled when a command is sent and not when it runs.
    queue.runPending();
    // The filter leaves out the stream's own launch and the lines for ends.
    EXPECT_EQ(runArguments().filter(QRegularExpression("^start send")),
              (QStringList{"start send 4", "start send 1 --player=org.mpris.MediaPlayer2.one"}))
        << "before the stream names a player, the helper picks one itself; a diff line keeps the name";
}

TEST_F(MediaRemoteSourceProcessTest, StartSweepsAwayHelpersLeftBehindButNotItsOwn) {
    QProcess leftOver;
    leftOver.setProgram(helper);
    leftOver.setArguments({"stream", "--debounce=120"});
    leftOver.setStandardOutputFile(QProcess::nullDevice());
    leftOver.setStandardErrorFile(QProcess::nullDevice());
    qint64 orphan = 0;
    // Started detached, the helper is not a child of this test and stays behind like one whose
    // application has gone.
    ASSERT_TRUE(leftOver.startDetached(&orphan));
    // Ends the helper even if an assertion leaves the test early.
    const auto cleanup = qScopeGuard([orphan] { ::kill(static_cast<pid_t>(orphan), SIGKILL); });
    // The left-over helper must be up and have logged its start before the source is made, or the
    // sweep could come too soon to find it.
    ASSERT_TRUE(waitUntil([&] { return streamStarts() == 1; }));
    auto source = makeSource(queue);
    source->start();
    ASSERT_TRUE(waitUntil([&] { return streamStarts() == 2; }));
    // The sweep waits on the manual queue. Running it after the source's own helper is up makes
    // this the hard case: both have the same path and arguments, and only the left-over one may be
    // ended.
    queue.runPending();
    ASSERT_TRUE(waitUntil([&] { return processGone(orphan); }));
    const qint64 own = runs().last().section(' ', 1, 1).toLongLong();
    EXPECT_FALSE(processGone(own));
    EXPECT_EQ(source->restartCount(), 0);
}
