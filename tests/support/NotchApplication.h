#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace vumo::test {

// The real VumoNotch executable as a test runs it on the harness's private display and buses: its
// settings file written first, the software scene graph (the same pixels on every machine, and no GL
// driver in the way) and its traces on; what it prints and its diagnostics log read back. Quits it
// when destroyed.
class NotchApplication {
public:
    NotchApplication() = default;
    NotchApplication(const NotchApplication&) = delete;
    NotchApplication& operator=(const NotchApplication&) = delete;
    ~NotchApplication() { quit(); }

    // The settings file holds `members` (JSON members without the braces), with onboarding finished
    // at an earlier launch unless `members` says otherwise, so that its window stays out of the way.
    static void writeSettings(const QByteArray& members = {});
    // The whole settings file as given.
    static void writeSettingsFile(const QByteArray& json);
    static QJsonObject savedSettings();

    // Writes the settings, then starts the executable and waits until it has reported where its
    // notches are.
    ::testing::AssertionResult launch(const QByteArray& members = {}, const QProcessEnvironment& extra = {});
    // Starts the executable over the settings as they are, with `extra` added to the environment.
    ::testing::AssertionResult start(const QProcessEnvironment& extra = {});
    // Starts it in the same way and waits until it ends by itself: for a launch that must not run.
    ::testing::AssertionResult runToEnd(const QProcessEnvironment& extra = {});
    // Asks it to quit and waits for it; one that will not goes the hard way.
    void quit();

    QProcess& process() { return m_process; }
    // All it has printed so far on either channel.
    QString output();
    // What it has printed so far on standard error alone.
    QString errors();
    // The centre of every notch, from the geometry report printed at launch, in screen order.
    std::vector<int> centres();
    // The first notch's centre; 0 before the report.
    int centre();
    // The notch state traced last; empty before the first.
    QString lastState();
    // The width the notch was last traced to take (where it ends once its animation has); 0 before
    // the first trace.
    double lastTracedWidth();
    // The process ids of its running children named `name` (its helpers), as pgrep lists them.
    QStringList children(const QString& name);

    static QStringList logLines();
    static QString logText() { return logLines().join(QLatin1Char('\n')); }
    static bool logged(const QString& text) { return !logLines().filter(text).isEmpty(); }
    static qsizetype countLogged(const QString& text) { return logLines().filter(text).size(); }

private:
    ::testing::AssertionResult begin(const QProcessEnvironment& extra);

    QProcess m_process;
    QString m_stdout;
    QString m_stderr;
};

} // namespace vumo::test
