/*
 * Runs a command-line tool to its end and blocks the caller meanwhile; runToolOrFail builds on
 * runTool and turns a crash, a timeout or a non-zero exit code into a test failure.
 */
#include "support/RunTool.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace vumo::test {

ToolResult runTool(const QString& program, const QStringList& arguments, int timeoutMs) {
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    ToolResult result;
    if (!process.waitForFinished(timeoutMs)) {
        // Not started at all, or still running: either way it did not finish.
        process.kill();
        process.waitForFinished(2000);
        // What the tool printed before the limit is not collected on this path; the errors hold
        // QProcess's own message instead.
        result.errors = process.errorString();
        return result;
    }
    result.finished = process.exitStatus() == QProcess::NormalExit;
    // QProcess gives no valid exit code after a crash, so -1 takes its place.
    result.exitCode = result.finished ? process.exitCode() : -1;
    result.output = QString::fromUtf8(process.readAllStandardOutput());
    result.errors = QString::fromUtf8(process.readAllStandardError());
    return result;
}

QString runToolOrFail(const QString& program, const QStringList& arguments, int timeoutMs) {
    const ToolResult result = runTool(program, arguments, timeoutMs);
    if (!result.succeeded()) {
        ADD_FAILURE() << program.toStdString() << " " << arguments.join(' ').toStdString()
                      << " failed (exit code " << result.exitCode << "): " << result.errors.toStdString();
        return {};
    }
    return result.output;
}

} // namespace vumo::test
