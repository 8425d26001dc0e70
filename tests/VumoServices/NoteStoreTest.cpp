/*
 * Checks how a note survives missing and damaged files, by placing a note file and its backup on
 * disk and comparing both after the store has loaded or saved. Constructing a store is the load,
 * and that is when a readable note is copied to the backup; save writes the note alone. The backup
 * therefore holds the text of the latest load, and a second store on the same folder plays the
 * next launch.
 */
#include "VumoServices/localstores/NoteStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace vumo;
using services::NoteStore;

namespace {

// The bytes FF and FE never occur in valid UTF-8, so this content counts as damaged although it
// begins with readable text.
const QByteArray notUtf8("draft \xff\xfe");

class NoteStoreTest : public ::testing::Test {
protected:
    QString folder() const { return dir.filePath(QStringLiteral("Vumo")); }
    QString notePath() const { return folder() + QStringLiteral("/note.txt"); }
    QString backupPath() const { return notePath() + QStringLiteral(".bak"); }

    // None when the file is missing.
    static std::optional<QByteArray> bytesOf(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? std::optional(file.readAll()) : std::nullopt;
    }
    // Removing the old file first makes nullopt mean "missing" and keeps one case from leaking
    // into the next, since all cases share a folder.
    void place(const QString& path, const std::optional<QByteArray>& bytes) {
        QDir().mkpath(folder());
        QFile::remove(path);
        if (bytes) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(*bytes);
        }
    }

    QTemporaryDir dir;
};

TEST_F(NoteStoreTest, LoadPrefersTheNoteAndRefreshesItsBackup) {
    struct Case {
        const char* what;
        std::optional<QByteArray> note;
        std::optional<QByteArray> backup;
        QString text;
        std::optional<QByteArray> backupAfter;
        bool recovered;
    };
    const QByteArray ideas = QStringLiteral("Ideen für später\n").toUtf8();
    // The recovered flag is true when the note is missing and a backup file exists, even if that
    // backup is unreadable. A damaged note still falls back to the backup text but leaves the flag
    // false. An empty note is valid, so it replaces the backup "old" with nothing.
    const Case cases[] = {
        {"note only", ideas, std::nullopt, QStringLiteral("Ideen für später\n"), ideas, false},
        {"stale backup refreshed", ideas, "old", QStringLiteral("Ideen für später\n"), ideas, false},
        {"empty note is a note", "", "old", QString(), "", false},
        {"note gone", std::nullopt, "old", QStringLiteral("old"), "old", true},
        {"note damaged", notUtf8, "old", QStringLiteral("old"), "old", false},
        {"note damaged, no backup", notUtf8, std::nullopt, QString(), std::nullopt, false},
        {"both damaged", std::nullopt, notUtf8, QString(), notUtf8, true},
        {"nothing yet", std::nullopt, std::nullopt, QString(), std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        place(notePath(), c.note);
        place(backupPath(), c.backup);
        const NoteStore store(folder(), QStringLiteral("note.txt"));
        EXPECT_EQ(store.text(), c.text);
        EXPECT_EQ(bytesOf(notePath()), c.note) << "loading never writes the note file";
        EXPECT_EQ(bytesOf(backupPath()), c.backupAfter);
        EXPECT_EQ(store.recoveredFromBackup(), c.recovered);
    }
}

TEST_F(NoteStoreTest, SaveWritesTheNoteOnlySoTheBackupTrailsByOneLaunch) {
    // Makes sure the folder does not exist, so the first save has to create it.
    QDir(dir.path()).rmdir(QStringLiteral("Vumo"));
    {
        NoteStore first(folder(), QStringLiteral("note.txt"));
        std::vector<QString> changes;
        first.setOnChange([&](const QString& text) { changes.push_back(text); });
        first.save(QStringLiteral("one"));
        first.save(QStringLiteral("two"));
        EXPECT_EQ(changes, (std::vector<QString>{QStringLiteral("one"), QStringLiteral("two")}));
        EXPECT_EQ(first.text(), QStringLiteral("two"));
        EXPECT_EQ(bytesOf(notePath()), QByteArray("two"));
        // Two saves have left no backup, because this store found no note when it loaded.
        EXPECT_FALSE(bytesOf(backupPath()));
    }
    // Loading copies "two" to the backup before anything new is saved. After "three" is written,
    // the backup still holds the text from the start of this launch.
    NoteStore second(folder(), QStringLiteral("note.txt"));
    EXPECT_EQ(bytesOf(backupPath()), QByteArray("two"));
    second.save(QStringLiteral("three"));
    EXPECT_EQ(bytesOf(notePath()), QByteArray("three"));
    EXPECT_EQ(bytesOf(backupPath()), QByteArray("two"));
}

TEST_F(NoteStoreTest, RecoveredFromBackupUntilTheFirstSave) {
    place(backupPath(), QByteArray("kept"));
    NoteStore store(folder(), QStringLiteral("note.txt"));
    EXPECT_TRUE(store.recoveredFromBackup());
    // Saving puts a real note in place, which ends the recovered state, while the backup keeps the
    // text that was recovered.
    store.save(store.text() + QStringLiteral(" more"));
    EXPECT_FALSE(store.recoveredFromBackup());
    EXPECT_EQ(bytesOf(notePath()), QByteArray("kept more"));
    EXPECT_EQ(bytesOf(backupPath()), QByteArray("kept"));
}

} // namespace
