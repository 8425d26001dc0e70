/*
 * Keeps the login setting as a desktop entry file, with no copy of the state in memory. Turning on
 * builds the text from the executable's path, makes the folder and writes the file; turning off
 * deletes it. Reading parses whatever is on disk at that moment, so a change made by another
 * program shows at the next call. Every request is answered through `done` before `setRegistered`
 * returns.
 */
#include "VumoPlatform/autostart/linux/XdgAutostartEntry.h"

#include "VumoPlatform/files/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <utility>

namespace vumo::platform {

namespace {

// The path as one quoted argument of an Exec line: inside the quotes `"`, `` ` ``, `$` and `\` are
// escaped, `%` is doubled so it is no field code, and the line as a string value escapes each
// backslash once more.
QString quotedArgument(const QString& path) {
    QString quoted;
    for (const QChar c : path) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') {
            quoted += u'\\';
        }
        quoted += c;
        if (c == u'%') {
            quoted += u'%';
        }
    }
    // Runs after the loop so that the escapes added there are doubled too: `/opt/a$b%` becomes
    // `/opt/a\$b%%` and then `/opt/a\\$b%%`, and a backslash in the path ends up as four.
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    return u'"' + quoted + u'"';
}

} // namespace

XdgAutostartEntry::XdgAutostartEntry(QString folder, QString executable)
    : m_folder(std::move(folder)), m_executable(std::move(executable)) {}

QString XdgAutostartEntry::defaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart");
}

QByteArray XdgAutostartEntry::entryText(const QString& executable) {
    if (!QFileInfo(executable).isAbsolute()) {
        return {};
    }
    // A line break in the path would end the Exec line and start another key.
    for (const QChar c : executable) {
        if (c.category() == QChar::Other_Control) {
            return {};
        }
    }
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=VumoNotch\n"
                          "Comment=Opens the notch when you log in\n"
                          "Exec=%1\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(quotedArgument(executable))
        .toUtf8();
}

// An entry starts unless a line in its main group switches it off, so text with neither key gives
// true. Keys in other groups, such as desktop actions, don't count.
bool XdgAutostartEntry::entryStarts(const QByteArray& text) {
    bool inMainGroup = false;
    for (QByteArray line : text.split('\n')) {
        line = line.trimmed();
        if (line.startsWith('[')) {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!inMainGroup || line.startsWith('#') || equals < 0) {
            continue;
        }
        const QByteArray key = line.left(equals).trimmed();
        const QByteArray value = line.mid(equals + 1).trimmed();
        if ((key == "Hidden" && value == "true") ||
            (key == "X-GNOME-Autostart-enabled" && value == "false")) {
            return false;
        }
    }
    return true;
}

QString XdgAutostartEntry::path() const {
    return m_folder + u'/' + QLatin1String(fileName);
}

std::optional<bool> XdgAutostartEntry::isRegistered() const {
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    return entryStarts(file.readAll());
}

void XdgAutostartEntry::setRegistered(bool on, std::function<void(Outcome)> done) {
    if (!on) {
        // `QFile::remove` fails on a missing file, so the check makes turning off twice succeed.
        if (QFile::exists(path()) && !QFile::remove(path())) {
            // The file is still there, so its own text tells whether the session will start it.
            done({isRegistered().value_or(false), QStringLiteral("Couldn't remove ") + path()});
            return;
        }
        done({false, {}});
        return;
    }
    const QByteArray text = entryText(m_executable);
    if (text.isEmpty()) {
        done({false, QStringLiteral("The program's path can't be started at login: ") + m_executable});
        return;
    }
    // The folder may not exist yet on a new account, and `mkpath` also succeeds when it does.
    if (!QDir().mkpath(m_folder) || !writeFileAtomically(path(), text)) {
        done({false, QStringLiteral("Couldn't write ") + path()});
        return;
    }
    done({true, {}});
}

} // namespace vumo::platform
