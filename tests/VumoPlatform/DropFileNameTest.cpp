/*
 * Checks how a name proposed by a drop becomes a file name, and how a free path is found for it.
 * plainName reduces the proposal to a single folder entry of at most 255 bytes, with Dropped when
 * nothing usable is left. freePath then adds a number if the folder already has that name.
 */
#include "VumoPlatform/pasteboard/DropFileName.h"

#include "VumoPlatform/files/FileNames.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>

using namespace vumo::platform;

TEST(DropFileName, AProposedNameIsCutToOneEntryOfAFolder) {
    // The limit counts UTF-8 bytes: 251 letters and .pdf make 255. With two-byte letters, 251
    // bytes hold 125 whole ones, giving 254 with .txt, as half a letter must not remain. An
    // extension of 41 bytes is not preserved, and the stem alone fills all 255.
    const QString longStem(300, QLatin1Char('a'));
    const QString wideStem = QString(200, QChar(0x00E9)); // two bytes each
    const QString longExtension = QStringLiteral(".") + QString(40, QLatin1Char('x'));
    const struct {
        const char* what;
        QString proposed;
        QString expected;
    } rows[] = {
        {"plain", QStringLiteral("report.pdf"), QStringLiteral("report.pdf")},
        {"reaching out", QStringLiteral("../../etc/passwd"), QStringLiteral("passwd")},
        {"absolute", QStringLiteral("/home/someone/notes.txt"), QStringLiteral("notes.txt")},
        {"a folder", QStringLiteral("photos/"), QStringLiteral("Dropped")},
        {"parent", QStringLiteral(".."), QStringLiteral("Dropped")},
        {"current", QStringLiteral("."), QStringLiteral("Dropped")},
        {"empty", QString(), QStringLiteral("Dropped")},
        {"blank", QStringLiteral("  "), QStringLiteral("Dropped")},
        {"control characters", QStringLiteral("na\x01me\n\t.txt"), QStringLiteral("name.txt")},
        {"nul", QString::fromUtf16(u"a\u0000b.png", 7), QStringLiteral("ab.png")},
        {"hidden stays", QStringLiteral(".profile"), QStringLiteral(".profile")},
        {"too long", longStem + QStringLiteral(".pdf"),
         QString(251, QLatin1Char('a')) + QStringLiteral(".pdf")},
        {"too long, cut at a character", wideStem + QStringLiteral(".txt"),
         QString(125, QChar(0x00E9)) + QStringLiteral(".txt")},
        {"too long an extension", longStem + longExtension, QString(255, QLatin1Char('a'))},
    };
    for (const auto& row : rows) {
        const QString name = DropFileName::plainName(row.proposed);
        EXPECT_EQ(name, row.expected) << row.what;
        // Ties the result to the general file name rule, so the two cannot drift apart unnoticed.
        EXPECT_TRUE(isPlainFileName(name)) << row.what;
    }
}

TEST(DropFileName, ATakenNameIsNumberedBeforeTheLastExtensionAndStaysWithinTheLimit) {
    QTemporaryDir folder;
    const auto take = [&](const QString& name) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    EXPECT_EQ(DropFileName::freePath(folder.path(), QStringLiteral("a.txt")),
              folder.filePath(QStringLiteral("a.txt")));
    // With both the plain name and number 1 taken, the search has to go on to 2.
    take(QStringLiteral("a.txt"));
    take(QStringLiteral("a-1.txt"));
    EXPECT_EQ(DropFileName::freePath(folder.path(), QStringLiteral("a.txt")),
              folder.filePath(QStringLiteral("a-2.txt")));

    // Only the last extension stays behind the number, hence archive.tar-1.gz. The leading dot of
    // .bashrc does not start an extension, so its number goes at the end.
    for (const char* existing : {"archive.tar.gz", ".bashrc", "notes"}) {
        take(QString::fromUtf8(existing));
    }
    // A dangling link takes its name too: writing there would follow it.
    ASSERT_TRUE(
        QFile::link(folder.filePath(QStringLiteral("nowhere")), folder.filePath(QStringLiteral("link.txt"))));
    for (const auto& [name, expected] :
         {std::pair{"archive.tar.gz", "archive.tar-1.gz"}, std::pair{".bashrc", ".bashrc-1"},
          std::pair{"notes", "notes-1"}, std::pair{"link.txt", "link-1.txt"}}) {
        EXPECT_EQ(DropFileName::freePath(folder.path(), QString::fromUtf8(name)),
                  folder.filePath(QString::fromUtf8(expected)))
            << name;
    }

    // This name already fills 255 bytes. The two bytes of -1 must come out of the stem, which
    // shrinks from 251 to 249 letters: 249 + 2 + 4 = 255.
    const QString longest = QString(251, QLatin1Char('b')) + QStringLiteral(".txt");
    take(longest);
    const QString numbered = QFileInfo(DropFileName::freePath(folder.path(), longest)).fileName();
    EXPECT_EQ(numbered, QString(249, QLatin1Char('b')) + QStringLiteral("-1.txt"));
}
