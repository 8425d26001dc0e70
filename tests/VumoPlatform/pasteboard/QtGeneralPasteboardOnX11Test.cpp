// Files copied to the clipboard as other applications on a real X server read them.
#include "VumoPlatform/pasteboard/linux/QtGeneralPasteboard.h"
#include "support/WaitUntil.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using vumo::platform::QtGeneralPasteboard;
using vumo::test::waitUntil;

namespace {

// What xclip reads from the clipboard as `target`. It asks this process, so the event loop runs while
// it reads.
QByteArray readClipboard(const QString& target) {
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                                    QStringLiteral("-t"), target, QStringLiteral("-o")});
    if (!waitUntil([&] { return reader.state() == QProcess::NotRunning; })) {
        reader.kill();
        reader.waitForFinished();
        ADD_FAILURE() << "xclip did not finish reading " << target.toStdString();
        return {};
    }
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    return reader.readAllStandardOutput();
}

TEST(QtGeneralPasteboardOnX11, CopiedFilesOfferUriListAndGnomeCopiedFiles) {
    QTemporaryDir folder;
    const QString first = folder.filePath(QStringLiteral("Résumé 2024.pdf"));
    const QString second = folder.filePath(QStringLiteral("notes.txt"));
    const QByteArray firstUri = QUrl::fromLocalFile(first).toEncoded();
    const QByteArray secondUri = QUrl::fromLocalFile(second).toEncoded();

    QtGeneralPasteboard pasteboard;
    pasteboard.writeFiles({first, second});

    const QList<QByteArray> targets = readClipboard(QStringLiteral("TARGETS")).split('\n');
    EXPECT_TRUE(targets.contains("text/uri-list")) << targets.join(' ').toStdString();
    EXPECT_TRUE(targets.contains("x-special/gnome-copied-files")) << targets.join(' ').toStdString();

    EXPECT_EQ(readClipboard(QStringLiteral("x-special/gnome-copied-files")).toStdString(),
              ("copy\n" + firstUri + "\n" + secondUri).toStdString());
    EXPECT_TRUE(firstUri.startsWith("file:///") && firstUri.endsWith("/R%C3%A9sum%C3%A9%202024.pdf"))
        << firstUri.toStdString();
    const QList<QByteArray> uris = readClipboard(QStringLiteral("text/uri-list")).trimmed().split('\n');
    ASSERT_EQ(uris.size(), 2);
    EXPECT_EQ(uris[0].trimmed(), firstUri);
    EXPECT_EQ(uris[1].trimmed(), secondUri);
}

} // namespace
