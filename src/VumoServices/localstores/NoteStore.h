#pragma once

#include <QString>

#include <functional>

namespace vumo::services {

// The scratch note kept in a UTF-8 text file. Each load copies the note to "<file>.bak" and falls
// back to that copy when the note file is gone or damaged, so the backup trails by one launch. No
// failure is reported. Main thread only.
class NoteStore final {
public:
    using ChangeCallback = std::function<void(const QString& text)>;

    // The note is `fileName` in `folder` (e.g. applicationSupportFolder("Vumo")), which is created
    // when missing.
    NoteStore(const QString& folder, const QString& fileName);
    NoteStore(const NoteStore&) = delete;
    NoteStore& operator=(const NoteStore&) = delete;

    const QString& text() const { return m_text; }
    const QString& path() const { return m_path; }
    const QString& backupPath() const { return m_backupPath; }
    // Called with the text after every save, whether or not the write succeeded.
    void setOnChange(ChangeCallback onChange) { m_onChange = std::move(onChange); }

    // Writes the note file only; the backup keeps the note as it was loaded.
    void save(const QString& text);
    // Whether the note file is missing while its backup exists, as the disk is now.
    bool recoveredFromBackup() const;

private:
    QString m_text;
    ChangeCallback m_onChange;
    QString m_path;
    QString m_backupPath;
};

} // namespace vumo::services
