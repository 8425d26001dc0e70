/*
 * Runs the VumoNotch executable as a child process and learns what it does from the text it
 * prints, its log file and its process table entry. launch(), start() and runToEnd() all go
 * through begin(), which ends an earlier run and empties the two text buffers. The readers of
 * printed text go through output(), which moves whatever has arrived into those buffers, so they
 * can be polled again and again and still see the whole run. Settings and log are read from disk
 * afresh on each call.
 */
#include "support/NotchApplication.h"

#include "VumoPlatform/defaults/linux/JsonPreferencesDomain.h"
#include "VumoPlatform/files/TemporaryFolder.h"
#include "support/RunTool.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>

namespace vumo::test {

void NotchApplication::writeSettings(const QByteArray& members) {
    QByteArray json = "{";
    // The key is looked for as plain bytes. Empty `members` gives {"hasCompletedOnboarding":
    // true}, and "a": 1 gives {"hasCompletedOnboarding": true, "a": 1}. The comma is added only
    // when something follows, since JSON allows none before the brace.
    if (!members.contains("\"hasCompletedOnboarding\"")) {
        json += R"("hasCompletedOnboarding": true)";
        if (!members.isEmpty()) {
            json += ", ";
        }
    }
    writeSettingsFile(json + members + "}");
}

void NotchApplication::writeSettingsFile(const QByteArray& json) {
    const QString path = platform::JsonPreferencesDomain::standardFilePath();
    // QFile creates a missing file but not the folders above it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(json), json.size());
}

QJsonObject NotchApplication::savedSettings() {
    QFile file(platform::JsonPreferencesDomain::standardFilePath());
    // A missing file and one that is not a JSON object both come back as an empty object.
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

::testing::AssertionResult NotchApplication::launch(const QByteArray& members,
                                                    const QProcessEnvironment& extra) {
    writeSettings(members);
    return start(extra);
}

::testing::AssertionResult NotchApplication::start(const QProcessEnvironment& extra) {
    if (auto started = begin(extra); !started) {
        return started;
    }
    // centre() drains the pipes on every poll and stays 0 until a centreX report has been printed.
    if (!waitUntil([&] { return centre() > 0; })) {
        return ::testing::AssertionFailure() << "VumoNotch reported no notch:\n" << output().toStdString();
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult NotchApplication::runToEnd(const QProcessEnvironment& extra) {
    if (auto started = begin(extra); !started) {
        return started;
    }
    if (!waitUntil([&] { return m_process.state() == QProcess::NotRunning; })) {
        return ::testing::AssertionFailure() << "VumoNotch is still running:\n" << output().toStdString();
    }
    output();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult NotchApplication::begin(const QProcessEnvironment& extra) {
    // The old run must end before the buffers are cleared: quit() collects its last words, which
    // would otherwise be taken for the new run's.
    quit();
    m_stdout.clear();
    m_stderr.clear();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VUMO_TRACE"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    // Inserted last, so a test's own values replace the ones set above.
    environment.insert(extra);
    m_process.setProcessEnvironment(environment);
    // The build's own application, or another build's where a run names one (the optimised build).
    m_process.start(qEnvironmentVariable("VUMO_APP_BINARY", qEnvironmentVariable("VUMO_BUILD_DIR") +
                                                                QStringLiteral("/bin/VumoNotch")),
                    {});
    // This shows only that the program was executed; whether it got as far as a notch is for
    // start() to find out.
    if (!m_process.waitForStarted(5000)) {
        return ::testing::AssertionFailure()
               << "VumoNotch did not start: " << m_process.errorString().toStdString();
    }
    return ::testing::AssertionSuccess();
}

void NotchApplication::quit() {
    if (m_process.state() == QProcess::NotRunning) {
        return;
    }
    m_process.terminate();
    // SIGTERM gets ten seconds. SIGKILL, which a process cannot ignore, follows with five more.
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    output();
}

QString NotchApplication::output() {
    // Reading empties QProcess's own buffer, so text is appended once. The result is all of
    // standard output followed by all of standard error, not the order in which they were printed.
    m_stdout += QString::fromUtf8(m_process.readAllStandardOutput());
    m_stderr += QString::fromUtf8(m_process.readAllStandardError());
    return m_stdout + m_stderr;
}

QString NotchApplication::errors() {
    output();
    return m_stderr;
}

std::vector<int> NotchApplication::centres() {
    output();
    static const QRegularExpression centreX(QStringLiteral(R"(centreX=(-?\d+(\.\d+)?))"));
    std::vector<int> found;
    // All reports of the run are matched, not just the latest; centreX=959.6 is returned as 960.
    for (auto it = centreX.globalMatch(m_stdout); it.hasNext();) {
        found.push_back(qRound(it.next().captured(1).toDouble()));
    }
    return found;
}

int NotchApplication::centre() {
    const std::vector<int> all = centres();
    return all.empty() ? 0 : all.front();
}

QString NotchApplication::lastState() {
    static const QRegularExpression state(QStringLiteral(R"(vumo\.notch: state (\w+))"));
    QString last;
    // Goes through all matches because the newest one stands last in the text.
    for (auto it = state.globalMatch(output()); it.hasNext();) {
        last = it.next().captured(1);
    }
    return last;
}

double NotchApplication::lastTracedWidth() {
    // Only the third number, the width, is captured: from interactiveRect (810, 0, 300.5, 32) it
    // takes 300.5. The two spaces after the state are part of the pattern.
    static const QRegularExpression rect(
        QStringLiteral(R"(vumo\.notch: state \w+  interactiveRect \([-\d.]+, [-\d.]+, ([\d.]+), [\d.]+\))"));
    double last = 0;
    for (auto it = rect.globalMatch(output()); it.hasNext();) {
        last = it.next().captured(1).toDouble();
    }
    return last;
}

QStringList NotchApplication::children(const QString& name) {
    return runTool(QStringLiteral("/usr/bin/pgrep"),
                   {QStringLiteral("-P"), QString::number(m_process.processId()), QStringLiteral("-x"), name})
        .output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList NotchApplication::logLines() {
    QFile log(platform::privateTemporaryFolder().value_or(QString()) +
              QStringLiteral("/vumo-diagnostics.log"));
    // No log yet reads as no lines, so tests can poll before the application has written any.
    if (!log.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace vumo::test
