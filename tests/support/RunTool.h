#pragma once

#include <QString>
#include <QStringList>

namespace vumo::test {

// How a tool run by a test ended.
struct ToolResult {
    // Started and exited by itself within the time limit (not crashed, not killed).
    bool finished = false;
    // Its exit code; -1 when it did not finish.
    int exitCode = -1;
    QString output;
    QString errors;

    bool succeeded() const { return finished && exitCode == 0; }
};

// Runs a command-line tool to its end, with no input, and collects what it printed. The limit is
// generous because a loaded machine starts tools slowly; a tool that ends never waits for it.
ToolResult runTool(const QString& program, const QStringList& arguments, int timeoutMs = 30000);

// The limit for a tool that first starts a large program, such as LibreOffice, which a loaded machine
// takes up to half a minute to start before it does any work.
constexpr int slowToolMs = 180000;

// Runs a tool that must succeed: a failure of the running test, naming the tool and quoting its
// error output, when it does not. Returns its standard output (empty when it failed).
QString runToolOrFail(const QString& program, const QStringList& arguments, int timeoutMs = 30000);

} // namespace vumo::test
