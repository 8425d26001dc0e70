/*
 * Runs a helper program that streams now-playing data line by line, and runs the same program once
 * per command to control the player. Output goes from ingest() through the line reader and the
 * protocol parser into m_state, which is published after each valid line. m_process is the current
 * stream helper: when it ends by itself, ended() schedules a new spawn() with a growing delay,
 * while stop() takes it out first so that it isn't replaced. Commands and the search for leftover
 * helpers run on the queue and work on copied values.
 */
#include "VumoServices/nowplaying/MediaRemoteSource.h"

#include "VumoKit/support/SaturatingCast.h"
#include "VumoPlatform/process/ChildProcess.h"
#include "VumoPlatform/runtime/QtMilliseconds.h"
#include "VumoServices/nowplaying/NowPlayingProtocol.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QProcess>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include <csignal>
#include <unistd.h>

namespace vumo::services {
namespace {

const QStringList streamArguments{QStringLiteral("stream"), QStringLiteral("--debounce=120")};

// A helper never outlives the application and has nothing to tell us on its error output.
void prepareChild(QProcess& process) {
    platform::prepareChild(process);
    process.setStandardErrorFile(QProcess::nullDevice());
}

// Needs at most 20 characters, a sign and 19 digits, so the buffer is large enough and the result
// of to_chars needs no check.
QString integerText(std::int64_t value) {
    std::array<char, 24> buffer{};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
    return QString::fromLatin1(buffer.data(), end - buffer.data());
}

// "%.2f" in the C locale.
QString rateText(double rate) {
    if (std::isnan(rate)) {
        rate = 0;
    }
    // Infinity becomes the largest finite value. That has 309 digits before the point, so with
    // sign, point and two decimals it takes 313 characters and fits the buffer.
    rate = std::clamp(rate, std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max());
    std::array<char, 400> buffer{};
    const auto end =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), rate, std::chars_format::fixed, 2).ptr;
    return QString::fromLatin1(buffer.data(), end - buffer.data());
}

// Whole microseconds: 12.5 seconds becomes "12500000". The comparison is false for NaN, so NaN
// becomes 0 just like a negative position.
QString seekText(double seconds) {
    const double clamped = seconds >= 0 ? seconds : 0.0;
    return integerText(kit::saturatingInt64(std::round(clamped * 1'000'000.0)));
}

// Blocks without a time limit until the program ends, so it belongs on the queue and not on the
// main thread. A program that can't be started is passed over silently.
void runToEnd(const QString& program, const QStringList& arguments) {
    QProcess process;
    prepareChild(process);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (process.waitForStarted()) {
        process.waitForFinished(-1);
    }
}

// Compares the file name of the command's first word, so the application is recognised whatever
// directory it runs from.
bool isApplication(const QString& command) {
    const QString program = command.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    return QFileInfo(program).fileName() == QLatin1String(MediaRemoteSource::applicationName);
}

} // namespace

QString MediaRemoteSource::helperPath(const QString& applicationDirectory) {
    return QDir(applicationDirectory).filePath(QLatin1String(helperName));
}

// Gives null unless the program is an executable file. The absolute path is kept because
// orphanedHelpers() compares it with the path that ps reports.
std::unique_ptr<MediaRemoteSource> MediaRemoteSource::init(const QString& program, Dependencies dependencies,
                                                           std::optional<QString> testProgram) {
    const QFileInfo info(program);
    if (!info.isFile() || !info.isExecutable()) {
        return nullptr;
    }
    return std::unique_ptr<MediaRemoteSource>(
        new MediaRemoteSource(info.absoluteFilePath(), std::move(testProgram), dependencies));
}

MediaRemoteSource::MediaRemoteSource(QString program, std::optional<QString> testProgram,
                                     Dependencies dependencies)
    : m_program(std::move(program)), m_testProgram(std::move(testProgram)), m_deps(dependencies) {}

MediaRemoteSource::~MediaRemoteSource() {
    // The children include helpers that stop() has taken out but that haven't ended yet, so this
    // loop and not m_process decides what to wait for. Each gets one second after the polite
    // request and another after the kill.
    m_deps.scheduler.cancel(m_restartTimer);
    // A process still held is ended here; its signals must not reach a source being destroyed.
    for (QProcess* process : findChildren<QProcess*>()) {
        process->disconnect(this);
        process->terminate();
        if (!process->waitForFinished(1000)) {
            process->kill();
            process->waitForFinished(1000);
        }
        delete process;
    }
}

// Safe to repeat: a running helper or a pending restart is left as it is. After stop(), a new
// helper may start while the old one is still shutting down.
void MediaRemoteSource::start() {
    m_stopped = false;
    const QString program = m_program;
    m_deps.queue.async([program] { reapOrphans(program); });
    if (!m_process && m_restartTimer == 0) {
        spawn();
    }
}

void MediaRemoteSource::stop() {
    m_stopped = true;
    m_deps.scheduler.cancel(std::exchange(m_restartTimer, 0));
    if (QProcess* process = m_process.data()) {
        // Cleared before terminating, so that ended() doesn't recognise the process as current and
        // schedules no replacement. The process object lives on until it reports that it has
        // finished.
        m_process = nullptr;
        process->terminate();
    }
}

void MediaRemoteSource::send(const MediaCommand& command) {
    // The arguments are built here, on the caller's thread, because m_player may change with the
    // next line from the helper. The job holds copies and doesn't touch this object.
    m_deps.queue.async(
        [program = m_program, arguments = arguments(command, m_player)] { runToEnd(program, arguments); });
}

// Blocks the caller for up to the timeout, plus the time needed to end a helper that doesn't
// answer. Without a test program there is nothing to check and the result is true.
bool MediaRemoteSource::selfTest(double timeout) {
    if (!m_testProgram) {
        return true;
    }
    QProcess process;
    prepareChild(process);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(m_program, {*m_testProgram, QStringLiteral("test")});
    if (!process.waitForStarted()) {
        return false;
    }
    if (!process.waitForFinished(platform::qtMilliseconds(timeout))) {
        process.terminate();
        if (!process.waitForFinished(1000)) {
            process.kill();
            process.waitForFinished(-1);
        }
        return false;
    }
    // Both checks are needed, because the exit code means nothing after a crash.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Turns a command into the helper's argument list. A toggle for the player "abc" gives "send",
// "2", "--player=abc"; with no player known, the last argument is left out.
QStringList MediaRemoteSource::arguments(const MediaCommand& command, const QString& player) {
    struct Visitor {
        QStringList operator()(const MediaCommand::Seek& c) const {
            return {QStringLiteral("seek"), seekText(c.seconds)};
        }
        QStringList operator()(const MediaCommand::Shuffle& c) const {
            return {QStringLiteral("shuffle"), QString::fromLatin1(kit::rawValue(c.mode))};
        }
        QStringList operator()(const MediaCommand::Repeat& c) const {
            return {QStringLiteral("repeat"), QString::fromLatin1(kit::rawValue(c.mode))};
        }
        QStringList operator()(const MediaCommand::Speed& c) const {
            return {QStringLiteral("speed"), rateText(c.rate)};
        }
        QStringList operator()(MediaCommand::Simple c) const {
            // The numbers are part of the helper's command line and don't follow the order of the
            // enumerators: next is 4, not 3.
            switch (c) {
            case MediaCommand::Simple::play:
                return {QStringLiteral("send"), QStringLiteral("0")};
            case MediaCommand::Simple::pause:
                return {QStringLiteral("send"), QStringLiteral("1")};
            case MediaCommand::Simple::toggle:
                return {QStringLiteral("send"), QStringLiteral("2")};
            case MediaCommand::Simple::next:
                return {QStringLiteral("send"), QStringLiteral("4")};
            case MediaCommand::Simple::previous:
                return {QStringLiteral("send"), QStringLiteral("5")};
            }
            return {};
        }
    };
    QStringList result = std::visit(Visitor{}, command.value());
    if (!player.isEmpty()) {
        result.push_back(QStringLiteral("--player=") + player);
    }
    return result;
}

// Works on text alone, in two passes. The first collects all processes, because ps may list a
// child before its parent; the second picks the helpers whose parent isn't a running application.
std::vector<pid_t> MediaRemoteSource::orphanedHelpers(const QString& psOutput, const QString& helperPath,
                                                      pid_t ownPid) {
    struct Entry {
        pid_t pid;
        pid_t parent;
        QString program;
    };
    std::vector<Entry> entries;
    QHash<pid_t, QString> commands;
    for (const QString& line : psOutput.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList pieces = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A usable line has a process ID, a parent ID and a command. For "  812     1 /opt/helper
        // stream" the pieces are 812, 1, the program path and its argument.
        if (pieces.size() < 3) {
            continue;
        }
        bool pidOk = false;
        bool parentOk = false;
        const pid_t pid = pieces[0].toInt(&pidOk);
        const pid_t parent = pieces[1].toInt(&parentOk);
        // kill() reads 0 and negative ids as process groups: such a line never names one helper.
        if (!pidOk || !parentOk || pid <= 1) {
            continue;
        }
        // The whole command is stored for the parent lookup, including that of processes that
        // aren't helpers.
        const QString command = line.section(QLatin1Char(' '), 2, -1, QString::SectionSkipEmpty);
        commands.insert(pid, command);
        entries.push_back({pid, parent, pieces[2]});
    }
    std::vector<pid_t> orphans;
    for (const Entry& entry : entries) {
        // The helper is run directly, so it is the program itself, not a line that merely names it.
        if (entry.program != helperPath || entry.pid == ownPid || entry.parent == ownPid) {
            continue;
        }
        // Orphans are adopted by process 1 or by a subreaper such as the user's service manager.
        const auto parent = commands.constFind(entry.parent);
        // A helper whose parent is another running instance of the application is still in use and
        // is left alone. A parent missing from the list counts as gone.
        if (parent != commands.constEnd() && isApplication(*parent)) {
            continue;
        }
        orphans.push_back(entry.pid);
    }
    return orphans;
}

// Static and given its path by value, so it can run on the queue independently of the source's
// lifetime. If ps can't be started, no helper is ended.
void MediaRemoteSource::reapOrphans(const QString& helperPath) {
    QProcess ps;
    ps.setStandardInputFile(QProcess::nullDevice());
    ps.setStandardErrorFile(QProcess::nullDevice());
    ps.start(QStringLiteral("/bin/ps"), {QStringLiteral("-eo"), QStringLiteral("pid=,ppid=,command=")});
    if (!ps.waitForStarted()) {
        return;
    }
    ps.waitForFinished(-1);
    const QString output = QString::fromUtf8(ps.readAllStandardOutput());
    for (const pid_t pid : orphanedHelpers(output, helperPath, ::getpid())) {
        ::kill(pid, SIGTERM);
    }
}

void MediaRemoteSource::spawn() {
    m_restartTimer = 0;
    // The previous helper may have ended in the middle of a line. Its remainder must go, or the
    // new helper's first line would be joined to it and become unreadable.
    if (const qsizetype dropped = m_reader.dropUnfinished(); dropped > 0) {
        trace(QStringLiteral("spawn: dropped %1 bytes of an unfinished line").arg(dropped));
    }
    auto* process = new QProcess(this);
    prepareChild(*process);
    connect(process, &QProcess::readyReadStandardOutput, this,
            [this, process] { ingest(process->readAllStandardOutput()); });
    connect(process, &QProcess::finished, this, [this, process] { ended(process); });
    // Qt doesn't emit finished() for a process that failed to start, so that case is handled here.
    // Other errors are left to finished().
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            launchFailed(process);
        }
    });
    // Assigned before start(), so a failure reported during that call already finds the process as
    // the current one.
    m_process = process;
    process->start(m_program, streamArguments);
}

// No restart is scheduled and m_process is cleared, so a later start() can make another attempt.
void MediaRemoteSource::launchFailed(QProcess* process) {
    // Not retried: a helper that cannot be run will not start working by itself.
    m_capabilities = Capability();
    trace(QStringLiteral("spawn: helper could not be launched: %1").arg(process->errorString()));
    if (m_process == process) {
        m_process = nullptr;
    }
    process->deleteLater();
}

void MediaRemoteSource::ended(QProcess* process) {
    // Whatever the process wrote last has been read before it is reported finished. A process
    // that stop() took out is counted but never replaced.
    const bool current = m_process == process;
    if (current) {
        m_process = nullptr;
    }
    // Deleted later because this runs inside one of the process's own signals.
    process->deleteLater();
    const std::int64_t count = ++m_restartCount;
    if (m_stopped || !current) {
        return;
    }
    // The delay doubles with the count: 2, 4, 8 and 16 seconds for counts of 1 to 4, then 30,
    // since 32 is cut to the maximum. Capping the exponent at 5 keeps the power small however high
    // the count gets.
    const double delay = std::min(std::pow(2.0, static_cast<double>(std::min<std::int64_t>(count, 5))), 30.0);
    m_restartTimer = m_deps.scheduler.scheduleOnce(delay, [self = QPointer(this)] {
        if (self) {
            self->spawn();
        }
    });
}

// A chunk may hold several lines or part of one; the reader returns the complete ones and keeps
// the rest for the next call.
void MediaRemoteSource::ingest(QByteArrayView chunk) {
    NowPlayingLineReader::Cut cut = m_reader.append(chunk);
    if (cut.overflowed) {
        trace(QStringLiteral("ingest: line longer than %1 bytes discarded")
                  .arg(NowPlayingLineReader::defaultLimit));
    }
    for (const QByteArray& line : cut.lines) {
        if (line.isEmpty()) {
            continue;
        }
        auto parsed = NowPlayingProtocol::parse(line);
        if (const QString* problem = std::get_if<QString>(&parsed)) {
            trace(*problem);
            // A line that can't be parsed is logged and skipped, leaving the state as the previous
            // line made it.
            continue;
        }
        const auto& [payload, diff, player] = std::get<NowPlayingProtocol::Line>(parsed);
        // A full line starts from an empty state, so values it lacks don't survive from before,
        // and it sets the player that later commands are sent to. A diff line is merged into the
        // existing state and keeps that player.
        if (!diff) {
            m_state = NowPlayingState();
            m_player = player;
        }
        NowPlayingProtocol::merge(payload, m_state, m_deps.clock.now());
        // Published once per line, so a chunk with three valid lines yields three states in order.
        m_states.yield(m_state);
    }
}

void MediaRemoteSource::trace(const QString& message) const {
    m_deps.log.write(QStringLiteral("[media] ") + message);
}

} // namespace vumo::services
