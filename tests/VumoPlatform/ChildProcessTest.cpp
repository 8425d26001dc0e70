/*
 * Runs short shell scripts as real child processes through runChildProcess and compares the
 * ending, exit status and captured text with what each script must produce. The scripts act as
 * probes: they echo markers, exit with chosen codes, ignore signals or write their pids to a file
 * in a temporary folder. The tests read those pid files back to learn which processes to watch,
 * and ask the kernel whether they are gone. One test records Qt's warnings in a shared list while
 * it runs, and another drives the call from a second thread so that it can be stopped midway.
 */
#include "VumoPlatform/process/ChildProcess.h"

#include "support/WaitUntil.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <thread>

using namespace vumo::platform;
using Ending = ChildProcessResult::Ending;
using namespace std::chrono_literals;

namespace {

const QString shell = QStringLiteral("/bin/sh");

ChildProcessResult runScript(const QString& script, const QStringList& arguments = {},
                             std::optional<std::chrono::milliseconds> timeLimit = 30s) {
    // With `sh -c`, the first argument after the script becomes $0 and the others $1 onwards. That
    // is why one row passes a filler "sh" first, and why the time limit scripts find their pid
    // file in "$0".
    return runChildProcess(shell, QStringList{QStringLiteral("-c"), script} + arguments, timeLimit);
}

// Gone, or dead and left for a reaper: an orphan's parent here may be an init that never reaps.
bool stopped(pid_t pid) {
    // Signal 0 delivers nothing and only checks that the pid exists. An error other than ESRCH,
    // such as EPERM, means a process is still there, so it counts as running.
    if (::kill(pid, 0) != 0) {
        return errno == ESRCH;
    }
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // The process can vanish between the kill check and this open, so a missing entry also means
    // it is gone.
    if (!stat.open(QIODevice::ReadOnly)) {
        return true;
    }
    const QByteArray line = stat.readAll();
    // The program name stands in parentheses and may itself hold spaces or a ')', so the search
    // runs from the end. In "12 (sleep) Z 1" the last ')' is at 9, and the state letter is two
    // further on, at 11; Z marks a zombie.
    const qsizetype afterName = line.lastIndexOf(')');
    return afterName >= 0 && line.mid(afterName + 2, 1) == "Z";
}

TEST(ChildProcessTest, ReportsHowTheToolEndedWithWhatItSaidOnStandardError) {
    const struct {
        const char* what;
        QString script;
        QStringList arguments;
        // A crash has no exit code, so that row expects -1. Its script signals $$, the shell's own
        // pid, so the tool itself dies and not a child of it.
        Ending ending;
        int exitStatus;
        QByteArray errorOutput;
    } rows[] = {
        {"success", QStringLiteral("exit 0"), {}, Ending::exited, 0, ""},
        {"failure with a message", QStringLiteral("echo oops >&2; exit 3"), {}, Ending::exited, 3, "oops\n"},
        // Nobody reads standard output: were it a pipe, the tool would block once it filled.
        {"megabytes on standard output",
         QStringLiteral("head -c 8000000 /dev/zero; echo done >&2"),
         {},
         Ending::exited,
         0,
         "done\n"},
        {"arguments reach it as they are, never through a shell",
         QStringLiteral("printf '%s|' \"$@\" >&2"),
         {QStringLiteral("sh"), QStringLiteral("a b"), QStringLiteral("$HOME"), QStringLiteral("*"),
          QStringLiteral("")},
         Ending::exited,
         0,
         "a b|$HOME|*||"},
        {"crash", QStringLiteral("echo dying >&2; kill -SEGV $$"), {}, Ending::crashed, -1, "dying\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const ChildProcessResult result = runScript(row.script, row.arguments);
        EXPECT_EQ(result.ending, row.ending);
        EXPECT_EQ(result.exitStatus, row.exitStatus);
        EXPECT_EQ(result.errorOutput, row.errorOutput);
        EXPECT_TRUE(result.launchError.isEmpty());
    }
}

TEST(ChildProcessTest, ToolThatCannotStartSaysWhy) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Created without execute permission, so starting it fails although its content is a valid
    // script.
    const QString plain = dir.filePath(QStringLiteral("not-a-program"));
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\nexit 0\n");
    file.close();

    for (const QString& program : {dir.filePath(QStringLiteral("missing")), plain, dir.path()}) {
        SCOPED_TRACE(program.toStdString());
        const ChildProcessResult result = runChildProcess(program, {});
        EXPECT_EQ(result.ending, Ending::notStarted);
        EXPECT_FALSE(result.launchError.isEmpty());
    }
}

TEST(ChildProcessTest, TimeLimitStopsTheToolAndEverythingItStarted) {
    // Each script writes its own pid and its helper's, says so on standard error and waits.
    const struct {
        const char* what;
        // The helper's pid is $!, and `exec` in the second row makes sleep take over that pid
        // instead of running as a further child. An ignored signal stays ignored across fork and
        // exec, so in the third row one trap covers both shell and sleep.
        QString script;
    } rows[] = {
        {"helper in the background",
         QStringLiteral("sleep 60 & echo $$ $! > \"$0\"; echo waiting >&2; wait")},
        {"helper that ignores the polite stop",
         QStringLiteral("(trap '' TERM; exec sleep 60) & echo $$ $! > \"$0\"; echo waiting >&2; wait")},
        {"tool and helper that both ignore it",
         QStringLiteral("trap '' TERM; sleep 60 & echo $$ $! > \"$0\"; echo waiting >&2; wait")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString pids = dir.filePath(QStringLiteral("pids"));

        const ChildProcessResult result = runScript(row.script, {pids}, 1000ms);

        EXPECT_EQ(result.ending, Ending::timedOut);
        EXPECT_EQ(result.errorOutput, "waiting\n");
        QFile file(pids);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> written = file.readAll().trimmed().split(' ');
        ASSERT_EQ(written.size(), 2);
        for (const QByteArray& text : written) {
            const pid_t pid = text.toInt();
            ASSERT_GT(pid, 0);
            // Polled, because an orphan may still be on its way out when the call returns.
            EXPECT_TRUE(vumo::test::waitUntil([pid] { return stopped(pid); }, 5000))
                << "pid " << pid << " lives on";
            // Keeps a failed check from leaving a sleep behind for up to a minute.
            if (!stopped(pid)) {
                ::kill(pid, SIGKILL);
            }
        }
    }
}

// Qt's warnings, kept while the test that installed keepWarning runs.
QStringList qtWarnings;
// Qt takes a plain function pointer here, which cannot capture, so the messages go to a list at
// namespace scope.
void keepWarning(QtMsgType, const QMessageLogContext&, const QString& message) {
    qtWarnings.append(message);
}

TEST(ChildProcessTest, OptionsGiveInputWorkingFolderAndBoundedOutput) {
    qtWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepWarning);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Every row prints what it read on standard input, then where it ran, on both channels.
    const QString script = QStringLiteral("printf '<%s>' \"$(cat)\"; pwd >&2");
    const struct {
        const char* what;
        std::optional<QByteArray> input;
        // Counts all captured bytes, the script's brackets included: "<abcdef>" cut at 4 leaves
        // "<abc".
        std::size_t limit;
        // When false, standard error lands in the same output, which is why those rows expect the
        // folder after the bracketed input.
        bool alone;
        QByteArray output;
    } rows[] = {
        {"no input reads the null device", std::nullopt, 1000, false,
         "<>" + QFile::encodeName(dir.path()) + "\n"},
        {"input arrives whole and is closed", QByteArray("two\nlines"), 1000, false,
         "<two\nlines>" + QFile::encodeName(dir.path()) + "\n"},
        {"output is cut at the limit", QByteArray("abcdef"), 4, false, "<abc"},
        {"standard output alone leaves the errors apart", QByteArray("x"), 1000, true, "<x>"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ChildProcessOptions options;
        options.standardInput = row.input;
        options.workingFolder = dir.path();
        options.outputLimit = row.limit;
        options.outputAlone = row.alone;
        const ChildProcessResult result =
            runChildProcess(shell, {QStringLiteral("-c"), script}, 30s, options);
        EXPECT_EQ(result.ending, Ending::exited);
        EXPECT_EQ(result.output, row.output);
        if (row.alone) {
            EXPECT_EQ(result.errorOutput, QFile::encodeName(dir.path()) + "\n");
        }
    }

    // Far more than the limit neither blocks the tool nor is kept.
    ChildProcessOptions bounded;
    bounded.outputLimit = 10;
    const ChildProcessResult chatty = runChildProcess(
        shell, {QStringLiteral("-c"), QStringLiteral("head -c 8000000 /dev/zero | tr '\\0' x")}, 30s,
        bounded);
    EXPECT_EQ(chatty.ending, Ending::exited);
    EXPECT_EQ(chatty.output, QByteArray(10, 'x'));
    // Errors kept apart are bounded as well.
    bounded.outputAlone = true;
    // The limit of 10 still applies to standard output, where "ok\n" fits; the errors are held to
    // keptErrorOutput instead.
    const ChildProcessResult warnings = runChildProcess(
        shell, {QStringLiteral("-c"), QStringLiteral("head -c 8000000 /dev/zero | tr '\\0' x >&2; echo ok")},
        30s, bounded);
    EXPECT_EQ(warnings.ending, Ending::exited);
    EXPECT_EQ(warnings.output, "ok\n");
    // Compared by size and content: a failure would print megabytes.
    EXPECT_EQ(warnings.errorOutput.size(), static_cast<qsizetype>(ChildProcessOptions::keptErrorOutput));
    EXPECT_EQ(warnings.errorOutput.count('x'), warnings.errorOutput.size());
    qInstallMessageHandler(previous);
    // The runs read their channels as they set them up.
    EXPECT_EQ(qtWarnings, QStringList());
}

TEST(ChildProcessTest, StopRequestEndsTheToolAfterItsGrace) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pid = dir.filePath(QStringLiteral("pid"));
    std::atomic<bool> stop{false};
    ChildProcessOptions options;
    options.stopRequested = &stop;
    options.terminationGrace = 200ms;
    options.outputLimit = 100;
    // Written by the runner thread and read only after join, so it needs no lock.
    std::optional<ChildProcessResult> result;
    std::thread runner([&] {
        // Ignores the polite signal, so only the kill after the grace ends it.
        result = runChildProcess(
            shell,
            {QStringLiteral("-c"),
             QStringLiteral("trap '' TERM; echo $$ > \"$0\"; echo up; while :; do sleep 1; done"), pid},
            std::nullopt, options);
    });
    // The script sets its trap before writing the pid, so a non-empty file proves that the polite
    // signal will be ignored. Stopping sooner could end the shell before the trap is in place.
    ASSERT_TRUE(vumo::test::waitUntil([&] { return QFile(pid).size() > 0; }, 5000));
    stop = true;
    // The run has no time limit and the script loops forever, so this returns only because the
    // stop request is honoured.
    runner.join();
    ASSERT_TRUE(result);
    // A requested stop is reported with the same ending as an expired time limit.
    EXPECT_EQ(result->ending, Ending::timedOut);
    EXPECT_EQ(result->output, "up\n");
}

} // namespace
