/*
 * Turns the executable files of one folder into shortcuts that can be listed and run as child
 * processes. The constructor makes the folder if needed and removes write access for others; a
 * failure there sets m_problem, which turns down list(), canList() and run() for the rest of the
 * object's life. list() and run() hand their work to m_pool, and results go back through a handle
 * of m_guard. Each run passes through runNow(), which has checkedProgram() examine the folder and
 * file afresh, then starts the program and sums up its result for the log and the caller.
 */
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
    // Reached only if the value is none of the enumerators above; without a default case the
    // compiler can warn when a new one isn't handled.
    return {};
}

// Why a run failed, in words that follow "<name> failed: "; none when it succeeded. A program
// says best what went wrong in the last line it printed.
std::optional<QString> failureOf(const ChildProcessResult& result) {
    using Ending = ChildProcessResult::Ending;
    switch (result.ending) {
    case Ending::exited: {
        if (result.exitStatus == 0) {
            return std::nullopt;
        }
        // Trimming first drops the final newline, which would otherwise make the last piece empty:
        // "start\n  no disk\n" gives "  no disk", then "no disk". Blank output splits into one
        // empty string, so last() has an element and the exit code is told instead.
        const QString lastLine = QString::fromUtf8(result.output).trimmed().split(QLatin1Char('\n')).last();
        return lastLine.isEmpty() ? QStringLiteral("exited with code %1").arg(result.exitStatus)
                                  : lastLine.trimmed();
    }
    case Ending::notStarted:
        return QStringLiteral("it could not start: %1").arg(result.launchError);
    case Ending::timedOut:
        return QStringLiteral("it ran too long and was stopped");
    case Ending::crashed:
        return QStringLiteral("it was ended by a signal");
    }
    return std::nullopt;
}

// Whether only this user, or the system, may change what the folder at `status` holds. In a
// sticky folder others may add entries but never rename or remove one of ours.
bool isGuardedFolder(const struct stat& status, bool allowSticky) {
    // Root is accepted as owner because the folders above a user's own, such as "/" and "/home",
    // normally belong to it.
    if (!S_ISDIR(status.st_mode) || (status.st_uid != ::geteuid() && status.st_uid != 0)) {
        return false;
    }
    return (status.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (allowSticky && (status.st_mode & S_ISVTX) != 0);
}

// Resolves every link, "." and ".." in the path; empty when realpath() fails, for example because
// part of the path doesn't exist. realpath() allocates the buffer itself when given null, so it
// has to be freed here.
QString canonical(const QByteArray& path) {
    char* resolved = ::realpath(path.constData(), nullptr);
    if (resolved == nullptr) {
        return {};
    }
    const QString result = QFile::decodeName(resolved);
    ::free(resolved);
    return result;
}

} // namespace

ShortcutsFolder::ShortcutsFolder(QString folder, const DiagnosticsLog* log, Limits limits)
    : m_folder(std::move(folder)), m_log(log), m_limits(limits) {
    m_pool.setMaxThreadCount(maxConcurrentRuns);
    // Only the parent folders come from mkpath(), with ordinary permissions. The folder itself is
    // left to mkdir() so that it is owner-only from the moment it exists.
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
        // A link's own mode bits say nothing about its target, and chmod() would follow it, so
        // links are left to checkedProgram().
        if (S_ISLNK(status.st_mode) || (status.st_mode & (S_IWGRP | S_IWOTH)) == 0) {
            return true;
        }
        // Keeps the owner's bits alone: 0775 becomes 0700 and 0664 becomes 0600, so an executable
        // file stays executable for its owner.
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
    // The folder goes first: once others can't write to it, they can't add files while its entries
    // are being gone through. A missing folder sets no problem here; canList() and
    // checkedProgram() look for it themselves.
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
    // Set before the wait, because the runs watch this flag through stopRequested; otherwise the
    // wait could last until their time limit.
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
    // The task takes copies instead of `this`, and m_problem is read here on the calling thread,
    // so the worker touches no member.
    m_pool.start([folder = m_folder, refused = !m_problem.isEmpty(), handle = m_guard.handle(),
                  done = std::move(done)]() mutable {
        QStringList names = refused ? QStringList() : executablesIn(folder);
        handle.postToMain([done = std::move(done), names = std::move(names)] { done(names); });
    });
}

void ShortcutsFolder::run(const ShortcutRun& run, RunEnded ended) {
    const auto tell = [handle = m_guard.handle(), ended = std::move(ended)](std::optional<QString> failure) {
        if (ended) {
            handle.postToMain([ended, failure = std::move(failure)] { ended(failure); });
        }
    };
    // checkedProgram() appends the name to the folder's path, so a name with a path in it must not
    // get that far.
    if (!isPlainFileName(run.name)) {
        tell(QStringLiteral("its name is not a file name"));
        return;
    }
    if (!m_problem.isEmpty()) {
        tell(m_problem);
        return;
    }
    // Capturing `this` relies on the destructor, which waits for the pool before the members go
    // away.
    m_pool.start([this, run, tell] { tell(runNow(run)); });
}

std::variant<QString, ShortcutsFolder::Refusal> ShortcutsFolder::checkedProgram(const QString& folder,
                                                                                const QString& name) {
    // The real folder, so that no link on the way can be swapped after the check.
    const QString real = canonical(QFile::encodeName(folder));
    if (real.isEmpty()) {
        return Refusal{QStringLiteral("the shortcuts folder %1 is missing").arg(folder)};
    }
    // Climbs from the real folder to the root, for example "/home/u/s", "/home/u", "/home", "/".
    // The sticky bit counts only above the shortcuts folder: a root-owned 1777 folder passes as a
    // parent but not as the folder itself, where others could add programs.
    for (QString path = real;; path = QFileInfo(path).path()) {
        struct stat status {};
        if (::stat(QFile::encodeName(path).constData(), &status) != 0 ||
            !isGuardedFolder(status, path != real)) {
            return Refusal{QStringLiteral("other users may change the folder %1").arg(path)};
        }
        if (path == QStringLiteral("/")) {
            break;
        }
    }
    QString program = real + QLatin1Char('/') + name;
    struct stat status {};
    // lstat() describes the link itself, so that a link is noticed and its target checked
    // separately.
    if (::lstat(QFile::encodeName(program).constData(), &status) != 0) {
        return Refusal{QStringLiteral("it is missing")};
    }
    if (S_ISLNK(status.st_mode)) {
        const QString target = canonical(QFile::encodeName(program));
        // The whole chain of links is resolved, and the final file must sit directly in the
        // folder: a target in a subfolder is refused too.
        if (target.isEmpty() || QFileInfo(target).path() != real) {
            return Refusal{QStringLiteral("it links to a file outside the shortcuts folder")};
        }
        program = target;
        // `status` still describes the link, so it is read again for the checks below to apply to
        // the target.
        if (::stat(QFile::encodeName(program).constData(), &status) != 0) {
            return Refusal{QStringLiteral("it is missing")};
        }
    }
    if (!S_ISREG(status.st_mode)) {
        return Refusal{QStringLiteral("it is not a regular file")};
    }
    // Stricter than for folders: a file owned by root is refused as well.
    if (status.st_uid != ::geteuid()) {
        return Refusal{QStringLiteral("it belongs to another user")};
    }
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return Refusal{QStringLiteral("other users may change it")};
    }
    return program;
}

// Blocks on a pool thread, and several runs may be in it at once, so it changes no member.
std::optional<QString> ShortcutsFolder::runNow(const ShortcutRun& run) const {
    // Checked at every run: the folder or the file may have changed since the start.
    const auto checked = checkedProgram(m_folder, run.name);
    if (const auto* refusal = std::get_if<Refusal>(&checked)) {
        if (m_log) {
            m_log->write(QStringLiteral("[shortcuts] \"%1\" is not run: %2").arg(run.name, refusal->reason));
        }
        return refusal->reason;
    }
    ChildProcessOptions options;
    options.standardInput = run.input;
    options.workingFolder = QDir::homePath();
    options.outputLimit = m_limits.outputBytes;
    options.terminationGrace = m_limits.terminationGrace;
    // The child's runner gets a pointer to the member, not a copy, so a stop requested in the
    // middle of a run is seen.
    options.stopRequested = &m_stopping;
    const ChildProcessResult result =
        runChildProcess(std::get<QString>(checked), {}, m_limits.timeLimit, options);
    if (m_log) {
        m_log->write(QStringLiteral("[shortcuts] \"%1\" %2: %3")
                         .arg(run.name, describeEnding(result), QString::fromUtf8(result.output).trimmed()));
    }
    return failureOf(result);
}

} // namespace vumo::platform
