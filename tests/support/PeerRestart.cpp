#include "support/PeerRestart.h"

#include "support/RunTool.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>

#include <csignal>
#include <sys/types.h>

namespace vumo::test::peer {

namespace {

QString harness(const char* script) {
    return qEnvironmentVariable("VUMO_SOURCE_DIR") + QStringLiteral("/tests/harness/") +
           QLatin1String(script);
}

::testing::AssertionResult run(const QString& program, const QStringList& arguments) {
    const ToolResult result = runTool(program, arguments, 60000);
    if (!result.succeeded()) {
        return ::testing::AssertionFailure()
               << program.toStdString() << " " << arguments.join(' ').toStdString()
               << " failed: " << result.errors.toStdString();
    }
    return ::testing::AssertionSuccess();
}

QString pulsePidFile() {
    return qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/pulse/pid");
}

} // namespace

void waitOutOutage() {
    const QDeadlineTimer end(outage);
    while (!end.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

::testing::AssertionResult stopPulse() {
    QFile file(pulsePidFile());
    if (!file.open(QIODevice::ReadOnly)) {
        return ::testing::AssertionFailure()
               << "no PulseAudio server runs (no " << pulsePidFile().toStdString() << ")";
    }
    const pid_t pid = file.readAll().trimmed().toInt();
    if (pid <= 0 || ::kill(pid, SIGTERM) != 0) {
        return ::testing::AssertionFailure() << "PulseAudio's pid file names no server";
    }
    // The server removes its pid file last, on its way out.
    if (!waitUntil([] { return !QFile::exists(pulsePidFile()); }, 30000)) {
        return ::testing::AssertionFailure() << "PulseAudio did not quit";
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult startPulse() {
    return run(harness("vumo-start-pulse"), {});
}

::testing::AssertionResult stopPostgres() {
    return run(harness("vumo-restart-postgres"), {QStringLiteral("stop")});
}

::testing::AssertionResult startPostgres() {
    return run(harness("vumo-restart-postgres"), {QStringLiteral("start")});
}

} // namespace vumo::test::peer
