/*
 * Checks that a note is stored as bare UTF-8 and comes back unchanged, and that bytes which are
 * not valid UTF-8 give no text at all, with the helpers going to the disk directly so that writing
 * and reading can be judged apart.
 */
#include "VumoPlatform/records/NoteFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vumo;

namespace {

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(NoteFileTest, KeepsTheTextByteForByte) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("note.txt"));
    // Line ends must not be translated, and a leading U+FEFF belongs to the text, although Qt's
    // UTF-8 decoding drops such a mark by default.
    const QString texts[] = {QString(), QStringLiteral("line\n"), QStringLiteral("Grüße 🗒\r\n\ttabs"),
                             QString(QChar(0xFEFF)) + QStringLiteral("kept mark")};
    for (const QString& text : texts) {
        ASSERT_TRUE(platform::writeNoteFile(path, text));
        EXPECT_EQ(bytesOf(path), text.toUtf8()) << "no mark, header or line end added";
        EXPECT_EQ(platform::readNoteFile(path), text);
    }
}

TEST(NoteFileTest, UnreadableTextGivesNone) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("note.txt"));
    EXPECT_FALSE(platform::readNoteFile(path)) << "missing";
    // Bytes that UTF-8 never uses, a three-byte character cut after two bytes, and an overlong
    // form.
    const QByteArray invalid[] = {QByteArray("ok \xff\xfe"), QByteArray("cut \xe2\x82"),
                                  QByteArray("\xc0\xaf")};
    for (const QByteArray& bytes : invalid) {
        writeBytes(path, bytes);
        EXPECT_FALSE(platform::readNoteFile(path)) << bytes.toHex().constData();
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    EXPECT_FALSE(platform::readNoteFile(dir.filePath(QStringLiteral("folder"))));
}

} // namespace
