#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace vumo::platform {

// Makes `process` a child that never outlives the application: it is signalled when its parent goes
// away, also when that happened before it could ask, and reads nothing from our standard input.
// Call before start().
void prepareChild(QProcess& process);

// How a tool run by runChildProcess() ended.
struct ChildProcessResult {
    enum class Ending {
        exited,
        // It could not be started; `launchError` says why.
        notStarted,
        // It ran past the time limit and was stopped, with everything it started.
        timedOut,
        // It ended by a signal.
        crashed,
    };
    Ending ending = Ending::notStarted;
    int exitStatus = -1;
    QByteArray errorOutput;
    QString launchError;
};

// Runs `program` with `arguments` as they are (no shell) and waits for it: standard output goes to the
// null device, standard error is collected. The tool runs in a process group of its own, so a time
// limit stops it and everything it started (SIGTERM, then SIGKILL after a grace period). Blocks: never
// on the main thread.
ChildProcessResult runChildProcess(const QString& program, const QStringList& arguments,
                                   std::optional<std::chrono::milliseconds> timeLimit = std::nullopt);

} // namespace vumo::platform
