// Files copied to the clipboard as other applications on a real X server read them.
#include "VumoPlatform/pasteboard/linux/QtGeneralPasteboard.h"
#include "support/WaitUntil.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using vumo::platform::GeneralPasteboard;
using vumo::platform::QtGeneralPasteboard;
using vumo::test::waitUntil;

namespace {

// What xclip reads from the clipboard as `target`. It asks this process, so the event loop runs while
// it reads.
QByteArray readClipboard(const QString& target) {
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                                    QStringLiteral("-t"), target, QStringLiteral("-o")});
    // The lambda watches the state instead of calling waitForFinished, which would block the
    // thread that has to serve xclip.
    if (!waitUntil([&] { return reader.state() == QProcess::NotRunning; })) {
        // A stuck reader is killed and reaped before its QProcess goes away. ADD_FAILURE marks the
        // test failed but does not stop it, so callers go on with empty bytes.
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
    // Neither file is created, so the copy has to work from the paths alone. The accents and the
    // space in this name exercise the percent encoding.
    const QString first = folder.filePath(QStringLiteral("Résumé 2024.pdf"));
    const QString second = folder.filePath(QStringLiteral("notes.txt"));
    const QByteArray firstUri = QUrl::fromLocalFile(first).toEncoded();
    const QByteArray secondUri = QUrl::fromLocalFile(second).toEncoded();

    QtGeneralPasteboard pasteboard;
    pasteboard.writeFiles({first, second});

    // TARGETS is the X11 request for the list of formats the owner offers; xclip prints them one
    // to a line.
    const QList<QByteArray> targets = readClipboard(QStringLiteral("TARGETS")).split('\n');
    EXPECT_TRUE(targets.contains("text/uri-list")) << targets.join(' ').toStdString();
    EXPECT_TRUE(targets.contains("x-special/gnome-copied-files")) << targets.join(' ').toStdString();

    // Compared whole, so the layout counts: the action "copy" on the first line, then one URI per
    // line, with no line break after the last.
    EXPECT_EQ(readClipboard(QStringLiteral("x-special/gnome-copied-files")).toStdString(),
              ("copy\n" + firstUri + "\n" + secondUri).toStdString());
    // Checks the expected value itself, since the other comparisons lean on it: é is the UTF-8
    // bytes C3 A9 and a space is 20, so "Résumé 2024.pdf" ends as R%C3%A9sum%C3%A9%202024.pdf.
    EXPECT_TRUE(firstUri.startsWith("file:///") && firstUri.endsWith("/R%C3%A9sum%C3%A9%202024.pdf"))
        << firstUri.toStdString();
    // Lines of a URI list end in CR LF. The outer trim drops the last ending, so the split gives
    // two entries and not three; the trims below remove the CR left on a line.
    const QList<QByteArray> uris = readClipboard(QStringLiteral("text/uri-list")).trimmed().split('\n');
    ASSERT_EQ(uris.size(), 2);
    EXPECT_EQ(uris[0].trimmed(), firstUri);
    EXPECT_EQ(uris[1].trimmed(), secondUri);
}

// Qt's clipboard tells every text field of each change, and each asks the owner on the main thread
// whether it holds text: it never hears of another owner's copy, which the pasteboard counts and reads
// on its own thread. An owner that never answers leaves the read empty and marked so, and a reading for
// text alone skips the files.
TEST(QtGeneralPasteboardOnX11, OtherOwnersCopiesAreCountedAndReadWithoutQtsClipboard) {
    QTemporaryDir folder;
    const QString words = folder.filePath(QStringLiteral("words"));
    {
        // The inner scope closes the file, so its bytes are on disk before a helper process is
        // told to offer them.
        QFile file(words);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("file:///tmp/report.txt");
    }
    QtGeneralPasteboard pasteboard;
    int told = 0;
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, [&] { ++told; });
    // Turns the callback into a return value by waiting until it has run. If it never does, the
    // test is marked failed and an empty copy is returned.
    const auto read = [&](const GeneralPasteboard::Reading& reading) {
        std::optional<GeneralPasteboard::Copy> copy;
        pasteboard.readCopy(reading, [&](GeneralPasteboard::Copy read) { copy = std::move(read); });
        EXPECT_TRUE(waitUntil([&] { return copy.has_value(); }));
        return copy.value_or(GeneralPasteboard::Copy{});
    };
    const QString owner =
        qEnvironmentVariable("VUMO_BUILD_DIR") + QStringLiteral("/bin/vumo-clipboard-owner");

    // Taken before the owner starts, so its copy is the single step the wait below looks for.
    long before = pasteboard.changeCount();
    QProcess answering;
    // The same file is offered under both types, so the two readings below differ only in what
    // they ask for.
    answering.start(owner, {QStringLiteral("text/uri-list"), words, QStringLiteral("text/plain"), words});
    ASSERT_TRUE(waitUntil([&] { return pasteboard.changeCount() == before + 1; }));
    const GeneralPasteboard::Copy files =
        read({.skipTypes = {}, .textBytes = 1024, .imageSize = {}, .dataBytes = 0, .files = true});
    EXPECT_EQ(files.files, QStringList{QStringLiteral("/tmp/report.txt")});
    EXPECT_FALSE(files.unanswered);
    // The same clipboard read without files: the list stays empty and the URI arrives as plain
    // text, unconverted.
    const GeneralPasteboard::Copy text =
        read({.skipTypes = {}, .textBytes = 1024, .imageSize = {}, .dataBytes = 0, .files = false});
    EXPECT_TRUE(text.files.isEmpty());
    EXPECT_EQ(text.text, QStringLiteral("file:///tmp/report.txt"));

    // Read afresh, because the first owner's copy has already moved the count.
    before = pasteboard.changeCount();
    QProcess hung;
    hung.start(owner, {QStringLiteral("--never-answer"), QStringLiteral("text/plain"), words});
    ASSERT_TRUE(waitUntil([&] { return pasteboard.changeCount() == before + 1; }));
    const GeneralPasteboard::Copy nothing =
        read({.skipTypes = {}, .textBytes = 1024, .imageSize = {}, .dataBytes = 0, .files = true});
    EXPECT_TRUE(nothing.unanswered);
    // The text must be unset, not an empty string, so that no answer can be told from an empty
    // one.
    EXPECT_FALSE(nothing.text);
    EXPECT_EQ(told, 0) << "Qt's clipboard heard of another owner's copy";
    hung.kill();
    hung.waitForFinished();
    // Unlike the hung owner this one is not killed; the wait gives it time to end by itself.
    answering.waitForFinished();
}

// The selection a middle click pastes is read on its own, beside the clipboard.
TEST(QtGeneralPasteboardOnX11, TheSelectionIsReadApartFromTheClipboard) {
    QTemporaryDir folder;
    // Returns the path of a file holding the bytes. The QFile closes on return, so the content is
    // flushed before xclip opens it.
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    QtGeneralPasteboard pasteboard;
    const long before = pasteboard.changeCount();
    QProcess copied;
    copied.start(QStringLiteral("/usr/bin/xclip"),
                 {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-i"),
                  write(QStringLiteral("copied"), "copied"), QStringLiteral("-quiet")});
    // Makes sure the clipboard has been taken before the second xclip starts, so one read of it is
    // enough further down.
    ASSERT_TRUE(waitUntil([&] { return pasteboard.changeCount() != before; }));
    QProcess selected;
    selected.start(QStringLiteral("/usr/bin/xclip"),
                   {QStringLiteral("-selection"), QStringLiteral("primary"), QStringLiteral("-i"),
                    write(QStringLiteral("selected"), "selected"), QStringLiteral("-quiet")});
    // This says only that the process runs, not that it owns the selection yet, hence the repeated
    // read below.
    ASSERT_TRUE(selected.waitForStarted());

    const auto read = [&](GeneralPasteboard::Selection selection) {
        std::optional<QString> text;
        const GeneralPasteboard::Reading reading{.skipTypes = {},
                                                 .textBytes = 1024,
                                                 .imageSize = {},
                                                 .dataBytes = 0,
                                                 .files = false,
                                                 .selection = selection};
        // A copy without text becomes an empty string, so `text` is set once the reading has
        // ended, whatever it found.
        pasteboard.readCopy(reading,
                            [&](GeneralPasteboard::Copy copy) { text = copy.text.value_or(QString()); });
        EXPECT_TRUE(waitUntil([&] { return text.has_value(); }));
        return text.value_or(QString());
    };
    // Reads again until xclip has taken the primary selection; an earlier read may find it empty
    // or held by someone else.
    EXPECT_TRUE(waitUntil([&] { return read(GeneralPasteboard::Selection::primary) == "selected"; }));
    EXPECT_EQ(read(GeneralPasteboard::Selection::clipboard), "copied");
    // With -quiet xclip stays in the foreground, so these are the processes that own the
    // selections and killing them releases both.
    for (QProcess* owner : {&copied, &selected}) {
        owner->kill();
        owner->waitForFinished();
    }
}

} // namespace
