/*
 * Appends timestamped lines to a log file and reads back its tail, opening the folder and the file
 * afresh on each call. Both directions go through the same two checks: the folder is opened and
 * verified first, then the file is opened relative to that descriptor, so a folder swapped at the
 * path in between has no effect. A failed check ends the call with no line written or an empty
 * list.
 */
#include "VumoPlatform/diagnostics/DiagnosticsLog.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vumo::platform {
namespace {

// A descriptor that closes itself.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    // The moved-from object is left at -1, so its destructor does not close the descriptor the new
    // owner holds.
    Fd(Fd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd& operator=(Fd&&) = delete;
    int get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }

private:
    int m_fd;
};

// The log folder, opened without following a link and accepted only when it is the user's own and
// nobody else may write into it.
Fd openFolder(const std::optional<QString>& folder) {
    if (!folder) {
        return Fd(-1);
    }
    Fd dir(::open(QFile::encodeName(*folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    // The checks run on the open descriptor, not on the path. Mask 022 is group and other write:
    // mode 0755 passes, 0775 is refused.
    if (!dir || ::fstat(dir.get(), &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 022) != 0) {
        return Fd(-1);
    }
    return dir;
}

Fd openLogFile(int dirFd, int flags) {
    // Mode 0600 applies only when O_CREAT makes the file; an existing one keeps its mode.
    Fd file(::openat(dirFd, DiagnosticsLog::fileName, flags | O_NOFOLLOW | O_CLOEXEC, 0600));
    struct stat st {};
    if (!file || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        return Fd(-1);
    }
    return file;
}

} // namespace

DiagnosticsLog::DiagnosticsLog(std::function<bool()> isOn, FolderProvider folder)
    : m_isOn(std::move(isOn)), m_folder(std::move(folder)) {}

bool DiagnosticsLog::isEnabled() const {
    // An empty function counts as off.
    return m_isOn && m_isOn();
}

void DiagnosticsLog::write(const QString& message) const {
    if (!isEnabled()) {
        return;
    }
    const QByteArray line = formatLine(QTime::currentTime(), QLocale::system(), message);
    const Fd dir = openFolder(m_folder());
    if (!dir) {
        return;
    }
    const Fd file = openLogFile(dir.get(), O_WRONLY | O_APPEND | O_CREAT);
    if (!file) {
        return;
    }
    // One write per line: O_APPEND places it at the end atomically, whoever else is writing.
    [[maybe_unused]] const ssize_t written = ::write(file.get(), line.constData(), line.size());
}

QStringList DiagnosticsLog::recentLines(int limit) const {
    const Fd dir = openFolder(m_folder());
    if (!dir || limit <= 0) {
        return {};
    }
    const Fd file = openLogFile(dir.get(), O_RDONLY);
    if (!file) {
        return {};
    }
    QByteArray bytes;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(file.get(), chunk, sizeof chunk);
        if (n < 0) {
            return {};
        }
        if (n == 0) {
            break;
        }
        bytes.append(chunk, n);
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return {};
    }
    QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.size() > limit) {
        // With 500 lines and a limit of 200, mid(300) keeps the newest 200.
        lines = lines.mid(lines.size() - limit);
    }
    return lines;
}

QString DiagnosticsLog::timeOfDay(const QTime& time, const QLocale& locale) {
    // The long format is the one with seconds; it also names the zone, which the log leaves out.
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b\\s*"));
    QString format = locale.timeFormat(QLocale::LongFormat);
    // "h:mm:ss AP t" becomes "h:mm:ss AP " and the trim below removes the trailing space; a zone
    // in the middle leaves one space between its neighbours.
    format.replace(zone, QStringLiteral(" "));
    return locale.toString(time, format.trimmed());
}

QByteArray DiagnosticsLog::formatLine(const QTime& time, const QLocale& locale, const QString& message) {
    return (timeOfDay(time, locale) + QStringLiteral("  ") + message + QLatin1Char('\n')).toUtf8();
}

} // namespace vumo::platform
