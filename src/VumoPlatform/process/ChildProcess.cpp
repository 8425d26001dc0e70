#include "VumoPlatform/process/ChildProcess.h"

#include "VumoPlatform/runtime/QtMilliseconds.h"

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace vumo::platform {

namespace {

// How long a stopped tool gets to end by itself before it is killed.
constexpr int terminationGraceMs = 2000;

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
void stopGroup(QProcess& process, pid_t group) {
    if (group <= 0) {
        // Never reached for a started tool; kill(0, …) would hit our own group.
        process.kill();
        process.waitForFinished(-1);
        return;
    }
    ::kill(-group, SIGTERM);
    process.waitForFinished(terminationGraceMs);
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
                                   std::optional<std::chrono::milliseconds> timeLimit) {
    ChildProcessResult result;
    QProcess process;
    installChildModifier(process, true);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForStarted(-1)) {
        result.ending = ChildProcessResult::Ending::notStarted;
        result.launchError = process.errorString();
        return result;
    }
    // Read while the tool runs: processId() is 0 once it has been reaped.
    const auto group = static_cast<pid_t>(process.processId());
    const int waitMs = timeLimit ? qtMilliseconds(static_cast<double>(timeLimit->count()) / 1000.0) : -1;
    if (!process.waitForFinished(waitMs)) {
        // Whatever the tool started goes with it: a converter may leave helpers of its own.
        stopGroup(process, group);
        result.ending = ChildProcessResult::Ending::timedOut;
        result.errorOutput = process.readAllStandardError();
        return result;
    }
    result.errorOutput = process.readAllStandardError();
    if (process.exitStatus() == QProcess::CrashExit) {
        result.ending = ChildProcessResult::Ending::crashed;
        return result;
    }
    result.ending = ChildProcessResult::Ending::exited;
    result.exitStatus = process.exitCode();
    return result;
}

} // namespace vumo::platform
