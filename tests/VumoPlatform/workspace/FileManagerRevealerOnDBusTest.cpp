// Revealing files through the file manager on a private session bus, and through the desktop's handler
// (xdg-open with private XDG folders) when no file manager answers.
#include "VumoPlatform/workspace/linux/FileManagerRevealer.h"
#include "support/DBusMock.h"
#include "support/WaitUntil.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

using vumo::platform::FileManagerRevealer;
using vumo::test::DBusMock;
using vumo::test::waitUntil;

namespace {

// Serves both as the bus name and as the interface name.
const QString fileManagerName = QStringLiteral("org.freedesktop.FileManager1");
const QString fileManagerPath = QStringLiteral("/org/freedesktop/FileManager1");

// Puts a mock file manager on the session bus. `code` is the Python body of ShowItems: empty makes
// the call succeed, a raise makes it fail. On failure the result is null, and dropping the mock
// takes its name off the bus again.
std::unique_ptr<DBusMock> startFileManager(const QString& code, QString* error) {
    auto mock = DBusMock::startPlain(fileManagerName, fileManagerPath, fileManagerName,
                                     DBusMock::Bus::session, error);
    // The signature "ass" is an array of strings followed by one string: the URIs and the startup
    // id.
    if (mock && !mock->addMethod(fileManagerPath, fileManagerName, QStringLiteral("ShowItems"),
                                 QStringLiteral("ass"), QString(), code)) {
        *error = QStringLiteral("ShowItems could not be added");
        return nullptr;
    }
    return mock;
}

// The desktop's default handler for folders is a script that writes down what it was given. The
// desktop entry and the default live in the test environment's private XDG folders, and go with the
// test.
class FolderHandler {
public:
    FolderHandler()
        : m_entry(qEnvironmentVariable("XDG_DATA_HOME") + "/applications/vumo-test-folders.desktop"),
          m_defaults(qEnvironmentVariable("XDG_CONFIG_HOME") + "/mimeapps.list") {
        const QString script = m_dir.filePath("record");
        // Appends instead of overwriting, so repeated openings stay visible as separate lines.
        write(script, QStringLiteral("#!/bin/sh\necho \"$@\" >> '%1'\n").arg(log()));
        // A newly written file is not executable, and the desktop entry starts the script
        // directly.
        QFile::setPermissions(script,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QDir().mkpath(QFileInfo(m_entry).absolutePath());
        // QString::arg replaces only %1. The %f stays in the file as the desktop entry's own
        // placeholder for the path to open.
        write(m_entry, QStringLiteral("[Desktop Entry]\nType=Application\nName=Folder recorder\nExec=%1 %f\n"
                                      "MimeType=inode/directory;\nNoDisplay=true\n")
                           .arg(script));
        QDir().mkpath(QFileInfo(m_defaults).absolutePath());
        // Names the entry by its file name, which therefore has to match the one in m_entry.
        write(m_defaults, "[Default Applications]\ninode/directory=vumo-test-folders.desktop\n");
    }
    ~FolderHandler() {
        QFile::remove(m_entry);
        QFile::remove(m_defaults);
    }

    // The folders opened so far, one a line.
    QStringList opened() const {
        // Until the first folder is opened there is no log file, which reads as an empty list.
        QFile file(log());
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        // Each line ends in a newline, so a plain split would add an empty last entry.
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

private:
    QString log() const { return m_dir.filePath("opened.txt"); }
    // ASSERT_TRUE needs a function returning void. On failure it leaves just this helper, and the
    // constructor carries on.
    static void write(const QString& path, const QString& text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        file.write(text.toUtf8());
    }

    // Holds the script and its log, and deletes both when the handler goes.
    QTemporaryDir m_dir;
    QString m_entry;
    QString m_defaults;
};

TEST(FileManagerRevealerOnDBus, TheFileManagerIsAskedForEveryFileInOrder) {
    QString error;
    auto fileManager = startFileManager(QString(), &error);
    ASSERT_TRUE(fileManager) << error.toStdString();
    QTemporaryDir folder;
    // None of these files is created: paths are passed on without a check that they exist. The
    // names cover a space, non-ASCII letters and a subfolder.
    const QStringList paths = {folder.filePath("b.txt"), folder.filePath("Résumé 2024.pdf"),
                               folder.filePath("photos/a.png")};

    FileManagerRevealer revealer;
    // Comes first on purpose: had the empty list led to a call, the count below would be two.
    revealer.reveal({});
    revealer.reveal(paths);

    ASSERT_TRUE(waitUntil([&] { return !fileManager->methodCalls(fileManagerPath, "ShowItems").isEmpty(); }));
    const QList<QVariantList> calls = fileManager->methodCalls(fileManagerPath, "ShowItems");
    ASSERT_EQ(calls.size(), 1) << "an empty list asks nothing";
    ASSERT_EQ(calls[0].size(), 2);
    const QStringList uris = calls[0][0].toStringList();
    ASSERT_EQ(uris.size(), paths.size());
    for (int i = 0; i < paths.size(); ++i) {
        EXPECT_TRUE(uris[i].startsWith("file:///")) << uris[i].toStdString();
        EXPECT_EQ(QUrl(uris[i]).toLocalFile(), paths[i]);
    }
    // Spells out the encoding, which the round trip through QUrl would not pin down: é is C3 A9 in
    // UTF-8 and the space becomes %20.
    EXPECT_TRUE(uris[1].endsWith("/R%C3%A9sum%C3%A9%202024.pdf")) << uris[1].toStdString();
    // The startup id is sent empty; QString() compares equal to an empty string.
    EXPECT_EQ(calls[0][1].toString(), QString());
}

// Covers both ways to the fallback: nobody owns the name, or the owner answers with an error.
// Mock, handler and folders are created anew for each row, so no log or bus name carries over.
TEST(FileManagerRevealerOnDBus, WithoutAWorkingFileManagerEachFolderOpensOnceWithTheDesktopsHandler) {
    const struct {
        const char* name;
        QString code; // null: nobody owns the name
    } rows[] = {
        {"no file manager", QString()},
        {"the file manager fails",
         "raise dbus.exceptions.DBusException('no window', name='org.freedesktop.DBus.Error.Failed')"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<DBusMock> fileManager;
        // Null and empty differ here: an empty body would start a file manager that works.
        if (!row.code.isNull()) {
            QString error;
            fileManager = startFileManager(row.code, &error);
            ASSERT_TRUE(fileManager) << error.toStdString();
        }
        FolderHandler handler;
        QTemporaryDir root;
        // The space checks that the path reaches the script as one argument.
        const QString first = root.filePath("two words");
        const QString second = root.filePath("other");
        ASSERT_TRUE(QDir().mkpath(first) && QDir().mkpath(second));

        // Three files in two folders must give two openings, since a.txt and c.txt share one. The
        // revealer is a temporary that is gone after this statement, so the fallback has to
        // complete without it.
        FileManagerRevealer().reveal({first + "/a.txt", second + "/b.txt", first + "/c.txt"});

        ASSERT_TRUE(waitUntil([&] { return handler.opened().size() >= 2; }))
            << handler.opened().join(", ").toStdString();
        // A folder opened later is written down after any second opening of the others.
        QDesktopServices::openUrl(QUrl::fromLocalFile(root.path()));
        // Once the root folder is in the log, a duplicate opening would be there too, so the exact
        // comparison below can be made without a fixed delay.
        ASSERT_TRUE(waitUntil([&] { return handler.opened().contains(root.path()); }));
        QStringList opened = handler.opened();
        opened.removeAll(root.path());
        // The order of the openings is left open; sorted, "other" comes before "two words", hence
        // second before first.
        opened.sort();
        EXPECT_EQ(opened.join(" | ").toStdString(), QStringList({second, first}).join(" | ").toStdString());
        if (fileManager) {
            // The failing file manager was asked once for all files together, not once per file or
            // again after the error.
            EXPECT_EQ(fileManager->methodCalls(fileManagerPath, "ShowItems").size(), 1);
        }
    }
}

} // namespace
