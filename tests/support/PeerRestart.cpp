/*
 * Stops and restarts the services that the tests' application talks to, and checks in the
 * application's diagnostics log which pills came meanwhile. PulseAudio and the processes found by
 * endListed() are sent SIGTERM and waited for here; stopping PostgreSQL, and starting any of the
 * peers, is left to harness scripts through run(). OutageWindow remembers two line counts of the
 * log and cuts it there, so a test calls begins() before the stop and peerReturned() after the
 * start, and asks about pills only then.
 */
#include "support/PeerRestart.h"

#include "support/RunTool.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QFile>

#include <algorithm>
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

QString runtimeFile(const char* name) {
    return qEnvironmentVariable("XDG_RUNTIME_DIR") + QLatin1Char('/') + QLatin1String(name);
}

QString pulsePidFile() {
    return runtimeFile("pulse/pid");
}

// Whether `pid` names a process that has not ended (one ended but not yet reaped is a zombie).
bool running(pid_t pid) {
    // The entry vanishes from /proc once the process has been reaped, so a failed open means it
    // has ended.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray line = stat.readAll();
    // The state letter follows the command name, which stands in brackets and may hold brackets
    // itself, so the last one is sought. In "42 (a) b) Z 1" it is at index 8, the state at 10 is
    // Z, and the process counts as ended.
    const qsizetype state = line.lastIndexOf(')') + 2;
    return state < line.size() && line.at(state) != 'Z';
}

// Ends the processes the start script listed in `pidFile`, one a line, those that own `busNames` on
// the session bus now (the bus may have started one when a client asked for it), and the children
// they run, and waits until all have ended.
::testing::AssertionResult endListed(const QString& pidFile, const QStringList& busNames) {
    QFile file(pidFile);
    if (!file.open(QIODevice::ReadOnly)) {
        return ::testing::AssertionFailure()
               << "no " << pidFile.toStdString() << ": the peer was not started";
    }
    QList<pid_t> pids;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // Blank lines and other text convert to 0 and are dropped. Zero or a negative number must
        // not reach kill(), which would take it for a group of processes.
        if (const pid_t pid = line.trimmed().toInt(); pid > 0) {
            pids << pid;
        }
    }
    const auto* bus = QDBusConnection::sessionBus().interface();
    for (const QString& name : busNames) {
        // The reply is invalid when nobody owns the name. A process also listed in the file is
        // then in the list twice, which does not change the wait below.
        if (const auto owner = bus->servicePid(name); owner.isValid() && owner.value() > 0) {
            pids << pid_t(owner.value());
        }
    }
    // Children are gathered before any signal goes out, because once a parent has ended pgrep -P
    // no longer finds them under it. The loop runs over a copy since its body appends to `pids`;
    // children of children are therefore not looked up.
    for (const pid_t pid : QList<pid_t>(pids)) {
        for (const QString& child :
             runTool(QStringLiteral("/usr/bin/pgrep"), {QStringLiteral("-P"), QString::number(pid)})
                 .output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            pids << child.toInt();
        }
    }
    for (const pid_t pid : pids) {
        ::kill(pid, SIGTERM);
    }
    if (!waitUntil([&] { return std::none_of(pids.begin(), pids.end(), running); }, 30000)) {
        return ::testing::AssertionFailure() << busNames.join(' ').toStdString() << ": the peer did not end";
    }
    return ::testing::AssertionSuccess();
}

const QStringList edsNames{QStringLiteral("org.gnome.evolution.dataserver.Sources5"),
                           QStringLiteral("org.gnome.evolution.dataserver.Calendar8")};

} // namespace

QStringList OutageWindow::pillsDuringOutage() const {
    return NotchApplication::logLines().mid(m_begin, m_return - m_begin).filter(QStringLiteral(" emit "));
}

QStringList OutageWindow::pillsSinceReturn() const {
    // Runs to the end of the log as it is now, so the answer can grow from call to call.
    return NotchApplication::logLines().mid(m_return).filter(QStringLiteral(" emit "));
}

void OutageWindow::expectNoPill() const {
    const QStringList pills = pillsDuringOutage();
    EXPECT_TRUE(pills.isEmpty()) << pills.join(QLatin1Char('\n')).toStdString();
}

void OutageWindow::expectTheChangeAloneShows(const QString& kind, NotchApplication& app) const {
    // The text after the kind keeps one kind from matching another that merely begins with it.
    const QString shown = QStringLiteral("emit ") + kind + QStringLiteral(" prio=");
    EXPECT_TRUE(waitUntil(
        [&] {
            // Only the first pill of this kind counts. If its line does not end in "present",
            // later ones do not help and the wait runs out.
            const QStringList pills = pillsSinceReturn().filter(shown);
            return !pills.isEmpty() && pills.front().endsWith(QStringLiteral("present"));
        },
        30000))
        << NotchApplication::logText().toStdString();
    // A pill for the return itself would come with the change or just before it.
    waitUntil([] { return false; }, 500);
    // Read again after the pause and without the filter on kind, so that one pill of any other
    // kind makes the count wrong.
    const QStringList pills = pillsSinceReturn();
    EXPECT_EQ(pills.size(), 1) << pills.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(app.process().state(), QProcess::Running) << app.output().toStdString();
}

void waitOutOutage() {
    const QDeadlineTimer end(outage);
    while (!end.hasExpired()) {
        // Events are handled in turns of at most 50 ms, so the deadline is checked often; a plain
        // sleep would leave the test's timers and queued signals waiting.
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
    // The sign is checked first: an unreadable file gives 0, and kill() with 0 would signal the
    // test's own process group.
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
    // One script does both halves for PostgreSQL, told which by its argument.
    return run(harness("vumo-restart-postgres"), {QStringLiteral("stop")});
}

::testing::AssertionResult startPostgres() {
    return run(harness("vumo-restart-postgres"), {QStringLiteral("start")});
}

::testing::AssertionResult stopKeyring() {
    // With the bus name given too, a daemon that is not in the pid file but owns the name now is
    // ended as well.
    return endListed(runtimeFile("keyring.pid"), {QStringLiteral("org.freedesktop.secrets")});
}

::testing::AssertionResult startKeyring() {
    return run(harness("vumo-start-keyring"), {});
}

::testing::AssertionResult stopEds() {
    // Backends need no entry of their own here, as endListed() adds the children of the processes
    // it finds.
    return endListed(runtimeFile("eds.pids"), edsNames);
}

::testing::AssertionResult startEds() {
    return run(harness("vumo-start-eds"), {});
}

} // namespace vumo::test::peer
