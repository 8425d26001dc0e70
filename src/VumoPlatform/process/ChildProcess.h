#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <cstddef>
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
        // It ran past the time limit, or was told to stop, and was stopped with everything it started.
        timedOut,
        // It ended by a signal.
        crashed,
    };
    Ending ending = Ending::notStarted;
    int exitStatus = -1;
    QByteArray errorOutput;
    // Standard output and standard error together, when the run asked for them.
    QByteArray output;
    QString launchError;
};

// What a run may add to the defaults of runChildProcess().
struct ChildProcessOptions {
    // Written to the tool's standard input, which is then closed; none: the null device.
    std::optional<QByteArray> standardInput;
    // Empty: ours.
    QString workingFolder;
    // Standard output and standard error go together into `output`, keeping the first bytes up to
    // the limit; the rest is read and dropped, so a chatty tool neither blocks nor fills memory.
    std::optional<std::size_t> outputLimit;
    // With `outputLimit`: standard output alone goes into `output`, and standard error stays apart, in
    // `errorOutput`, for a tool whose output is data (a picture) that its warnings must not break. Of
    // the errors the first `keptErrorOutput` bytes are kept, the rest read and dropped.
    bool outputAlone = false;
    static constexpr std::size_t keptErrorOutput = 64 * 1024;
    // How long a stopped tool gets between the polite signal and the kill; one told to stop gets at
    // most toldGrace.
    std::chrono::milliseconds terminationGrace{2000};
    static constexpr std::chrono::milliseconds toldGrace{200};
    // Checked while the tool runs (any thread may set it): once true, the tool is stopped as at the
    // time limit.
    const std::atomic<bool>* stopRequested = nullptr;
};

// Runs `program` with `arguments` as they are (no shell) and waits for it: unless `options` say
// otherwise, standard output goes to the null device and standard error is collected. The tool runs in a
// process group of its own, so a time limit stops it and everything it started (SIGTERM, then SIGKILL after a
// grace period). Blocks: never on the main thread.
ChildProcessResult runChildProcess(const QString& program, const QStringList& arguments,
                                   std::optional<std::chrono::milliseconds> timeLimit = std::nullopt,
                                   const ChildProcessOptions& options = {});

} // namespace vumo::platform
