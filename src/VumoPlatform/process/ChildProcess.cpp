#include "VumoPlatform/process/ChildProcess.h"

#include "VumoPlatform/runtime/QtMilliseconds.h"

#include <QDeadlineTimer>

#include <algorithm>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace vumo::platform {

namespace {

// How often a run that must notice a stop request or drain its output looks.
constexpr qint64 pollMs = 100;

void installChildModifier(QProcess& process, bool ownProcessGroup) {
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent, ownProcessGroup] {
        if (ownProcessGroup) {
            ::setpgid(0, 0);
        }
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) {
            ::_exit(1);
        }
    });
    process.setStandardInputFile(QProcess::nullDevice());
}

// Stops the tool's process group: politely, then for good once the tool has ended or the grace
// period is over. Helpers may outlive the tool or ignore the polite signal, so the group is killed
// even when the tool itself ended in time.
void stopGroup(QProcess& process, pid_t group, int graceMs) {
    if (group <= 0) {
        // Never reached for a started tool; kill(0, …) would hit our own group.
        process.kill();
        process.waitForFinished(-1);
        return;
    }
    ::kill(-group, SIGTERM);
    process.waitForFinished(graceMs);
    // Only a group that still has members is signalled: once none is left, its number may be reused.
    if (::kill(-group, 0) == 0) {
        ::kill(-group, SIGKILL);
    }
    process.waitForFinished(-1);
}

} // namespace

void prepareChild(QProcess& process) {
    installChildModifier(process, false);
}

ChildProcessResult runChildProcess(const QString& program, const QStringList& arguments,
                                   std::optional<std::chrono::milliseconds> timeLimit,
                                   const ChildProcessOptions& options) {
    ChildProcessResult result;
    QProcess process;
    installChildModifier(process, true);
    if (options.standardInput) {
        // An empty name gives the tool a pipe again in place of the null device.
        process.setStandardInputFile(QString());
    }
    if (options.outputLimit) {
        process.setProcessChannelMode(options.outputAlone ? QProcess::SeparateChannels
                                                          : QProcess::MergedChannels);
    } else {
        process.setStandardOutputFile(QProcess::nullDevice());
    }
    if (!options.workingFolder.isEmpty()) {
        process.setWorkingDirectory(options.workingFolder);
    }
    process.start(program, arguments);
    if (!process.waitForStarted(-1)) {
        result.ending = ChildProcessResult::Ending::notStarted;
        result.launchError = process.errorString();
        return result;
    }
    // Read while the tool runs: processId() is 0 once it has been reaped.
    const auto group = static_cast<pid_t>(process.processId());
    if (options.standardInput) {
        process.write(*options.standardInput);
        process.closeWriteChannel();
    }
    const auto keep = [](QByteArray& kept, const QByteArray& chunk, std::size_t limit) {
        const auto room = static_cast<qsizetype>(limit) - kept.size();
        kept.append(chunk.first(std::clamp<qsizetype>(room, 0, chunk.size())));
    };
    const auto keepOutput = [&] {
        if (!options.outputLimit) {
            return;
        }
        keep(result.output, process.readAllStandardOutput(), *options.outputLimit);
        if (options.outputAlone) {
            keep(result.errorOutput, process.readAllStandardError(), ChildProcessOptions::keptErrorOutput);
        }
    };
    // With the channels merged, the errors arrive with the output, and Qt has no error channel to read.
    const auto restOfErrors = [&] {
        return process.processChannelMode() == QProcess::MergedChannels ? QByteArray()
                                                                        : process.readAllStandardError();
    };
    bool finished = false;
    bool told = false;
    if (!options.outputLimit && !options.stopRequested) {
        const int waitMs = timeLimit ? qtMilliseconds(static_cast<double>(timeLimit->count()) / 1000.0) : -1;
        finished = process.waitForFinished(waitMs);
    } else {
        const QDeadlineTimer deadline =
            timeLimit ? QDeadlineTimer(*timeLimit) : QDeadlineTimer(QDeadlineTimer::Forever);
        while (true) {
            const qint64 left = deadline.remainingTime();
            const bool done =
                process.waitForFinished(static_cast<int>(left < 0 ? pollMs : std::min(left, pollMs)));
            keepOutput();
            if (done || process.state() == QProcess::NotRunning) {
                finished = true;
                break;
            }
            told = options.stopRequested && options.stopRequested->load();
            if (deadline.hasExpired() || told) {
                break;
            }
        }
    }
    if (!finished) {
        // Whatever the tool started goes with it: a converter may leave helpers of its own.
        // Whoever tells a tool to stop is going: a quit must not wait for the tool's own tidying.
        const auto grace = told ? std::min(options.terminationGrace, ChildProcessOptions::toldGrace)
                                : options.terminationGrace;
        stopGroup(process, group, static_cast<int>(grace.count()));
        keepOutput();
        result.ending = ChildProcessResult::Ending::timedOut;
        result.errorOutput += restOfErrors();
        return result;
    }
    keepOutput();
    // Whatever keepOutput() did not take: all of it where errors are not kept apart and bounded.
    result.errorOutput += restOfErrors();
    if (process.exitStatus() == QProcess::CrashExit) {
        result.ending = ChildProcessResult::Ending::crashed;
        return result;
    }
    result.ending = ChildProcessResult::Ending::exited;
    result.exitStatus = process.exitCode();
    return result;
}

} // namespace vumo::platform
