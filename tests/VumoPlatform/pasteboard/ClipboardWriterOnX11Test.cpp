// The clipboard as other applications on a real X server read it.
#include "VumoPlatform/files/FileNames.h"
#include "VumoPlatform/pasteboard/linux/QtClipboardWriter.h"
#include "support/WaitUntil.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryFile>

#include <gtest/gtest.h>

using vumo::platform::QtClipboardWriter;
using vumo::test::waitUntil;

namespace {

TEST(ClipboardWriterOnX11, ReplacesAnotherApplicationsClipboardWithExactlyTheText) {
    // Another application owns the clipboard first, as xclip does until someone takes it over.
    QTemporaryFile held;
    ASSERT_TRUE(held.open());
    held.write("held by another application");
    held.flush();
    QProcess owner;
    owner.start(QStringLiteral("/usr/bin/xclip"),
                {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-i"),
                 held.fileName(), QStringLiteral("-quiet")});
    ASSERT_TRUE(
        waitUntil([] { return QGuiApplication::clipboard()->text() == "held by another application"; }));

    const QString text = QStringLiteral("/home/ada/Résumé 2024.pdf\n/home/ada/notes.txt");
    QtClipboardWriter().replaceWithText(text);

    // xclip asks this process for the text, so the event loop must keep running while it reads.
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/xclip"),
                 {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")});
    ASSERT_TRUE(waitUntil([&] { return reader.state() == QProcess::NotRunning; }));
    EXPECT_EQ(reader.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(reader.readAllStandardOutput()), text);
    // Losing the clipboard ends the other owner.
    EXPECT_TRUE(waitUntil([&] { return owner.state() == QProcess::NotRunning; }));

    // A path whose name is not UTF-8 goes as the system's bytes, which name the file in a shell.
    QtClipboardWriter().replaceWithText(vumo::platform::decodeFileName("/tmp/caf\xe9.jpg"));
    QProcess bytes;
    bytes.start(QStringLiteral("/usr/bin/xclip"),
                {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")});
    ASSERT_TRUE(waitUntil([&] { return bytes.state() == QProcess::NotRunning; }));
    EXPECT_EQ(bytes.readAllStandardOutput(), QByteArray("/tmp/caf\xe9.jpg"));
}

} // namespace
