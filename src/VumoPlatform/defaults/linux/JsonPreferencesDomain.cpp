#include "VumoPlatform/defaults/linux/JsonPreferencesDomain.h"

#include "VumoPlatform/files/AtomicFile.h"

#include "VumoPlatform/support/Logging.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace vumo::platform {

QString JsonPreferencesDomain::standardFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Vumo/defaults.json");
}

JsonPreferencesDomain::JsonPreferencesDomain(const QString& filePath, QObject* parent)
    : QObject(parent), m_filePath(filePath) {
    const QString folder = QFileInfo(m_filePath).absolutePath();
    if (!QDir().mkpath(folder)) {
        qCWarning(platformLog) << "Cannot create the settings folder" << folder;
    }
    {
        std::lock_guard lock(m_mutex);
        refreshFromDisk();
    }
    // Writers that replace the file by renaming show up on the folder; writers that rewrite it in
    // place only on the file itself.
    m_watcher.addPath(folder);
    if (QFileInfo::exists(m_filePath)) {
        m_watcher.addPath(m_filePath);
    }
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &JsonPreferencesDomain::onFolderChanged);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &JsonPreferencesDomain::onFolderChanged);
}

std::optional<kit::PreferenceValue> JsonPreferencesDomain::value(std::string_view key) const {
    std::lock_guard lock(m_mutex);
    return m_document.value(key);
}

void JsonPreferencesDomain::setValue(std::string_view key, const kit::PreferenceValue& value) {
    std::lock_guard lock(m_mutex);
    refreshFromDisk();
    // The file is left as its author wrote it unless a value really changes.
    if (m_document.value(key) == value) {
        return;
    }
    m_document.setValue(key, value);
    writeDocument();
}

void JsonPreferencesDomain::removeValue(std::string_view key) {
    std::lock_guard lock(m_mutex);
    refreshFromDisk();
    if (m_document.removeValue(key)) {
        writeDocument();
    }
}

std::optional<JsonPreferencesDomain::ReadProblem> JsonPreferencesDomain::readProblem() const {
    std::lock_guard lock(m_mutex);
    return m_problem;
}

QString JsonPreferencesDomain::copyPath() const {
    return m_filePath + QStringLiteral(".bak");
}

void JsonPreferencesDomain::writeDocument() {
    // An unreadable file stays for its owner to mend; the change holds for this session.
    if (m_problem) {
        return;
    }
    const std::string json = m_document.toJson();
    const QByteArray bytes(json.data(), static_cast<qsizetype>(json.size()));
    if (writeFileAtomically(m_filePath, bytes)) {
        m_diskBytes = bytes;
    }
}

void JsonPreferencesDomain::refreshFromDisk() {
    QFile file(m_filePath);
    if (!file.exists()) {
        if (m_diskBytes) {
            // Removed by someone else: everything reads as its default again.
            m_diskBytes.reset();
            m_problem.reset();
            m_document = {};
        }
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(platformLog) << "Cannot read the settings file" << m_filePath << file.errorString();
        return;
    }
    const QByteArray bytes = file.readAll();
    if (m_diskBytes == bytes) {
        return;
    }
    m_diskBytes = bytes;
    PreferencesDocument::Problem problem;
    if (auto document =
            PreferencesDocument::parse(std::string_view(bytes.constData(), bytes.size()), &problem)) {
        m_document = std::move(*document);
        m_problem.reset();
        return;
    }
    m_document = {};
    // The copy keeps the text safe while its owner mends the file itself.
    const bool copied = writeFileAtomically(copyPath(), bytes);
    m_problem = ReadProblem{QString::fromStdString(problem.what), problem.line, problem.column, copied};
    qCWarning(platformLog,
              "The settings file %s cannot be read: %s at line %d, column %d; using the defaults "
              "and leaving the file as it is",
              qPrintable(m_filePath), problem.what.c_str(), problem.line, problem.column);
}

void JsonPreferencesDomain::onFolderChanged() {
    {
        std::lock_guard lock(m_mutex);
        refreshFromDisk();
    }
    // A rename puts a new file in place, which the old file watch does not follow.
    m_watcher.removePath(m_filePath);
    if (QFileInfo::exists(m_filePath)) {
        m_watcher.addPath(m_filePath);
    }
}

} // namespace vumo::platform
