/*
 * Loads the note once at construction, from the note file or else its backup, and rewrites the
 * note file on each save.
 */
#include "VumoServices/localstores/NoteStore.h"

#include "VumoPlatform/records/NoteFile.h"

#include <QDir>
#include <QFileInfo>

namespace vumo::services {

NoteStore::NoteStore(const QString& folder, const QString& fileName)
    : m_path(QDir(folder).filePath(fileName)), m_backupPath(m_path + QStringLiteral(".bak")) {
    QDir().mkpath(folder);
    // The backup is refreshed only after a successful read, so an unreadable note never replaces
    // the copy needed to recover it.
    if (auto text = platform::readNoteFile(m_path)) {
        m_text = std::move(*text);
        platform::writeNoteFile(m_backupPath, m_text);
    } else if (auto backup = platform::readNoteFile(m_backupPath)) {
        // The note file is left alone: the next save writes it.
        m_text = std::move(*backup);
    }
}

void NoteStore::save(const QString& text) {
    m_text = text;
    platform::writeNoteFile(m_path, m_text);
    if (m_onChange) {
        m_onChange(m_text);
    }
}

bool NoteStore::recoveredFromBackup() const {
    return !QFileInfo::exists(m_path) && QFileInfo::exists(m_backupPath);
}

} // namespace vumo::services
