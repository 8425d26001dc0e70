#pragma once

// Qt's headers come first: moc fails on <compare> when it is the first standard header it meets.
#include <QByteArray>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>

#include "VumoKit/settings/PreferencesDomain.h"
#include "VumoPlatform/defaults/linux/PreferencesDocument.h"

#include <mutex>
#include <optional>

namespace vumo::platform {

// The user defaults in one JSON file (see PreferencesDocument). The document is kept in memory and
// written through, atomically, whenever a value changes; writing a value the file already holds leaves
// the file untouched, its formatting too. Other processes may write the same file: before each write
// the file is read again if it changed, and only the key being written is applied to what it holds, so
// their changes survive; between writes their changes are picked up by watching the folder. A file
// that is not valid JSON reads as empty and is never replaced: it is copied to "<file>.bak", changes
// hold for the session only, and once its owner mends it, it is read again. Reads and writes may come
// from any thread; the watcher lives on the creating thread.
class JsonPreferencesDomain final : public QObject, public kit::PreferencesDomain {
    Q_OBJECT
public:
    // Why the file as last read is not a settings document, and where (line and column from 1).
    struct ReadProblem {
        QString what;
        int line = 0;
        int column = 0;
        // Whether the copy at copyPath() holds it.
        bool copied = false;
    };

    // $XDG_CONFIG_HOME/Vumo/defaults.json, with ~/.config when XDG_CONFIG_HOME is not set.
    static QString standardFilePath();

    explicit JsonPreferencesDomain(const QString& filePath, QObject* parent = nullptr);

    std::optional<kit::PreferenceValue> value(std::string_view key) const override;
    void setValue(std::string_view key, const kit::PreferenceValue& value) override;
    void removeValue(std::string_view key) override;

    const QString& filePath() const { return m_filePath; }
    // Nothing while the file reads (or is absent).
    std::optional<ReadProblem> readProblem() const;
    // Where an unreadable file is copied.
    QString copyPath() const;

private:
    // Callers hold m_mutex.
    void refreshFromDisk();
    void writeDocument();
    void onFolderChanged();

    const QString m_filePath;
    mutable std::mutex m_mutex;
    PreferencesDocument m_document;
    // The file as last read or written; nothing while there is no file.
    std::optional<QByteArray> m_diskBytes;
    std::optional<ReadProblem> m_problem;
    QFileSystemWatcher m_watcher;
};

} // namespace vumo::platform
