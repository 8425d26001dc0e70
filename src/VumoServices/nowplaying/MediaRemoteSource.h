#pragma once

#include "VumoKit/support/ClockSource.h"
#include "VumoPlatform/diagnostics/DiagnosticsLog.h"
#include "VumoPlatform/runtime/Scheduler.h"
#include "VumoPlatform/runtime/SerialQueue.h"
#include "VumoServices/nowplaying/NowPlayingLineReader.h"
#include "VumoServices/nowplaying/NowPlayingSource.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <sys/types.h>
#include <vector>

class QProcess;

namespace vumo::services {

// Follows what is playing through the now-playing helper, a child process: one long-running
// "stream" process whose output lines become snapshots, restarted with a growing delay whenever it
// ends, and one short process per command, run one after the other on the media queue.
//
// Lives on the main thread: the stream process is read through the event loop, so nothing here
// blocks except selfTest(). Commands and the orphan sweep run on `queue`.
class MediaRemoteSource final : public QObject, public NowPlayingSource {
public:
    static constexpr auto helperName = "vumo-nowplaying";
    // The name of the application's executable: a helper whose parent is not one is left over.
    static constexpr auto applicationName = "VumoNotch";

    struct Dependencies {
        platform::Scheduler& scheduler; // delayed restarts, on the main thread
        platform::SerialQueue& queue;   // commands and the orphan sweep ("app.tolvane.notch.media")
        const kit::ClockSource& clock;  // stamps reported positions
        const platform::DiagnosticsLog& log;
    };

    // Where the application finds its helper: beside its own executable.
    static QString helperPath(const QString& applicationDirectory);

    // A source over the helper `program`, or none when that is not an executable file. The helper
    // runs with the command's arguments only. `testProgram`, when given, is run by selfTest().
    static std::unique_ptr<MediaRemoteSource> init(const QString& program, Dependencies dependencies,
                                                   std::optional<QString> testProgram = std::nullopt);
    ~MediaRemoteSource() override;

    platform::NewestStream<NowPlayingState>& states() override { return m_states; }
    // Emptied for good when the stream process cannot be launched.
    Capability capabilities() const override { return m_capabilities; }
    void start() override;
    void stop() override;
    void send(const MediaCommand& command) override;

    // False from the stream process's 3rd end on.
    bool isHealthy() const { return m_restartCount < 3; }
    // How often the stream process has ended since the source was made; never reset.
    std::int64_t restartCount() const { return m_restartCount; }

    // Runs the helper's self-test, blocking for at most `timeout` seconds; true at once when the
    // helper has no test program.
    bool selfTest(double timeout);

    // The helper's arguments for one command, numbers written the same in every locale; with a
    // `player`, the command reaches that player's bus name and no other.
    static QStringList arguments(const MediaCommand& command, const QString& player = {});

    // Process ids of helpers run from `helperPath` and left behind by an earlier run, from the
    // output of "ps -eo pid=,ppid=,command=": those whose parent is not a running application. Our
    // own process and our own children are never among them.
    static std::vector<pid_t> orphanedHelpers(const QString& psOutput, const QString& helperPath,
                                              pid_t ownPid);
    // Terminates those helpers; blocks on "/bin/ps", so it runs on the queue.
    static void reapOrphans(const QString& helperPath);

private:
    MediaRemoteSource(QString program, std::optional<QString> testProgram, Dependencies dependencies);

    void spawn();
    void launchFailed(QProcess* process);
    void ended(QProcess* process);
    void ingest(QByteArrayView chunk);
    void trace(const QString& message) const;

    QString m_program;
    std::optional<QString> m_testProgram;
    Dependencies m_deps;
    Capability m_capabilities{Capability::universalNowPlaying, Capability::mediaSeek,
                              Capability::mediaShuffleRepeat};
    platform::NewestStream<NowPlayingState> m_states{4};
    QPointer<QProcess> m_process;
    NowPlayingLineReader m_reader;
    NowPlayingState m_state;
    // The bus name of the player the stream follows, as its last whole line named it.
    QString m_player;
    std::int64_t m_restartCount = 0;
    bool m_stopped = false;
    platform::Scheduler::TimerId m_restartTimer = 0;
};

} // namespace vumo::services
