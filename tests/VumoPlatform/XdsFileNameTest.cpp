/*
 * Checks the two steps that turn a proposed file name into a path to write. plainName accepts only
 * a bare name, and freePath finds a path in a folder that nothing occupies yet, adding a number
 * where needed.
 */
#include "VumoPlatform/pasteboard/linux/XdsFileName.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace XdsFileName = vumo::platform::XdsFileName;

TEST(XdsFileName, OnlyPlainNamesAreAccepted) {
    // A leading dot is fine, but a slash or a NUL byte refuses the name wherever it stands. The
    // limit is 255 bytes. The explicit lengths keep the NULs in the test data.
    const struct {
        QByteArray proposed;
        std::optional<QString> expected;
    } rows[] = {
        {"report.txt", QStringLiteral("report.txt")},
        {".hidden", QStringLiteral(".hidden")},
        {"..x", QStringLiteral("..x")},
        {"Grüße.pdf", QStringLiteral("Grüße.pdf")},
        {QByteArray(255, 'a'), QString(255, QLatin1Char('a'))},
        {QByteArray(256, 'a'), std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
        {"..", std::nullopt},
        {"../x", std::nullopt},
        {"a/b", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"dir/", std::nullopt},
        {QByteArray("a\0b", 3), std::nullopt},
        {QByteArray("name\0", 5), std::nullopt},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(XdsFileName::plainName(row.proposed), row.expected) << row.proposed.toStdString();
    }
}

TEST(XdsFileName, TakenNamesAreNumberedBeforeTheLastExtension) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString root = folder.path();
    for (const char* existing : {"report.txt", "report-1.txt", "archive.tar.gz", ".bashrc", "notes"}) {
        QFile file(QDir(root).filePath(QString::fromUtf8(existing)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // A dangling link takes its name too: writing there would follow it.
    ASSERT_TRUE(QFile::link(root + "/nowhere", root + "/link.txt"));

    // The number goes up until a path is free, so report.txt becomes report-2.txt because
    // report-1.txt is taken. A dot at the very start marks no extension, which gives .bashrc-1.
    const struct {
        const char* name;
        const char* expected;
    } rows[] = {
        {"free.txt", "free.txt"}, {"report.txt", "report-2.txt"}, {"archive.tar.gz", "archive.tar-1.gz"},
        {".bashrc", ".bashrc-1"}, {"notes", "notes-1"},           {"link.txt", "link-1.txt"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(XdsFileName::freePath(root, QString::fromUtf8(row.name)), root + "/" + row.expected)
            << row.name;
    }
}
