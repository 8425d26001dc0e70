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

void JsonPreferencesDomain::writeDocument() {
    if (m_diskUnreadable && m_diskBytes &&
        !writeFileAtomically(m_filePath + QStringLiteral(".bak"), *m_diskBytes)) {
        qCWarning(platformLog)
            << "Not replacing the unreadable settings file" << m_filePath
            << "because it could not be backed up; the change is kept for this session only";
        return;
    }
    const std::string json = m_document.toJson();
    const QByteArray bytes(json.data(), static_cast<qsizetype>(json.size()));
    if (writeFileAtomically(m_filePath, bytes)) {
        m_diskBytes = bytes;
        m_diskUnreadable = false;
    }
}

void JsonPreferencesDomain::refreshFromDisk() {
    QFile file(m_filePath);
    if (!file.exists()) {
        if (m_diskBytes) {
            // Removed by someone else: everything reads as its default again.
            m_diskBytes.reset();
            m_diskUnreadable = false;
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
    if (auto document = PreferencesDocument::parse(std::string_view(bytes.constData(), bytes.size()))) {
        m_document = std::move(*document);
        m_diskUnreadable = false;
    } else {
        qCWarning(platformLog) << "The settings file" << m_filePath
                               << "is not valid JSON; using the defaults";
        m_document = {};
        m_diskUnreadable = true;
    }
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
