#include "VumoPlatform/shortcuts/linux/ShortcutsFolder.h"

#include "VumoPlatform/files/ApplicationSupport.h"
#include "VumoPlatform/files/FileNames.h"
#include "VumoPlatform/process/ChildProcess.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace vumo::platform {

namespace {

// Runs wait for a free thread only behind this many others still going.
constexpr int maxConcurrentRuns = 32;

QString describeEnding(const ChildProcessResult& result) {
    using Ending = ChildProcessResult::Ending;
    switch (result.ending) {
    case Ending::exited:
        return QStringLiteral("exited with status %1").arg(result.exitStatus);
    case Ending::notStarted:
        return QStringLiteral("could not start: %1").arg(result.launchError);
    case Ending::timedOut:
        return QStringLiteral("was stopped");
    case Ending::crashed:
        return QStringLiteral("ended by a signal");
    }
    return {};
}

} // namespace

ShortcutsFolder::ShortcutsFolder(QString folder, const DiagnosticsLog* log, Limits limits)
    : m_folder(std::move(folder)), m_log(log), m_limits(limits) {
    m_pool.setMaxThreadCount(maxConcurrentRuns);
    if (!QFileInfo(m_folder).isDir()) {
        // The programs in it run as the user; nobody else may put one there.
        QDir().mkpath(QFileInfo(m_folder).absolutePath());
        ::mkdir(QFile::encodeName(m_folder).constData(), S_IRWXU);
    }
    tightenPermissions();
    if (!m_problem.isEmpty() && m_log) {
        m_log->write(QStringLiteral("[shortcuts] ") + m_problem);
    }
}

void ShortcutsFolder::tightenPermissions() {
    // Anyone who may write here could have the Desk run a program of theirs as this user.
    const auto tighten = [this](const QString& path) {
        struct stat status {};
        const QByteArray name = QFile::encodeName(path);
        if (::lstat(name.constData(), &status) != 0) {
            return true;
        }
        if (S_ISLNK(status.st_mode) || (status.st_mode & (S_IWGRP | S_IWOTH)) == 0) {
            return true;
        }
        const mode_t tightened = status.st_mode & S_IRWXU;
        if (status.st_uid != ::geteuid() || ::chmod(name.constData(), tightened) != 0) {
            m_problem =
                QStringLiteral("%1 may be changed by other users and could not be made yours alone, so "
                               "no shortcut runs from it.")
                    .arg(path);
            return false;
        }
        return true;
    };
    if (!QFileInfo(m_folder).isDir() || !tighten(m_folder)) {
        return;
    }
    for (const QString& entry : QDir(m_folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!tighten(m_folder + QLatin1Char('/') + entry)) {
            return;
        }
    }
}

ShortcutsFolder::~ShortcutsFolder() {
    m_stopping = true;
    m_pool.waitForDone();
}

QString ShortcutsFolder::defaultFolder() {
    return applicationSupportFolder(QStringLiteral("Vumo")) + QStringLiteral("/Shortcuts");
}

QStringList ShortcutsFolder::executablesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Executable, QDir::NoSort);
}

bool ShortcutsFolder::canList() const {
    const QFileInfo info(m_folder);
    return m_problem.isEmpty() && info.isDir() && info.isReadable();
}

void ShortcutsFolder::list(std::function<void(QStringList)> done) {
    m_pool.start([folder = m_folder, refused = !m_problem.isEmpty(), handle = m_guard.handle(),
                  done = std::move(done)]() mutable {
        QStringList names = refused ? QStringList() : executablesIn(folder);
        handle.postToMain([done = std::move(done), names = std::move(names)] { done(names); });
    });
}

void ShortcutsFolder::run(const ShortcutRun& run) {
    if (!isPlainFileName(run.name) || !m_problem.isEmpty()) {
        return;
    }
    m_pool.start([this, run] { runNow(run); });
}

void ShortcutsFolder::runNow(const ShortcutRun& run) const {
    ChildProcessOptions options;
    options.standardInput = run.input;
    options.workingFolder = QDir::homePath();
    options.outputLimit = m_limits.outputBytes;
    options.terminationGrace = m_limits.terminationGrace;
    options.stopRequested = &m_stopping;
    const ChildProcessResult result =
        runChildProcess(m_folder + QLatin1Char('/') + run.name, {}, m_limits.timeLimit, options);
    if (m_log) {
        m_log->write(QStringLiteral("[shortcuts] \"%1\" %2: %3")
                         .arg(run.name, describeEnding(result), QString::fromUtf8(result.output).trimmed()));
    }
}

} // namespace vumo::platform
