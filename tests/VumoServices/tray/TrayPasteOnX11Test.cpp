/*
 * Pastes from the real X11 clipboard into a TrayStore and inspects the items and files that
 * result. A test writes a file, offer hands it to a separate process that takes over the
 * clipboard, and pasteClipboard then runs the store's asynchronous paste to its end. That order
 * matters, since a paste begun before the takeover would read what the clipboard held earlier.
 * Error messages gather in one list, and the files written by the tests and the tray folder lie
 * under one temporary directory.
 */
#include "VumoKit/fake/ManualClock.h"
#include "VumoKit/settings/fake/InMemoryPreferencesDomain.h"
#include "VumoPlatform/pasteboard/linux/QtGeneralPasteboard.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"
#include "VumoServices/tray/TrayStore.h"
#include "support/RunTool.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vumo;
using services::TrayItem;
using services::TrayStore;
using test::waitUntil;

namespace {

// The desktop's clipboard, owned by xclip as another application would own it.
class TrayPasteOnX11 : public ::testing::Test {
protected:
    // The owner serves the clipboard until it is killed, so it is ended and waited for here,
    // before the members go.
    ~TrayPasteOnX11() override {
        if (m_owner) {
            m_owner->kill();
            m_owner->waitForFinished();
        }
    }

    // xclip keeps serving the clipboard until another owner takes it; with `hangs`, the test's owner
    // takes it and never answers.
    void offer(const QString& type, const QString& file, bool hangs = false) {
        // Read before the process starts, so that a quick takeover still shows as a change.
        const long before = clipboard.changeCount();
        m_owner = std::make_unique<QProcess>();
        if (hangs) {
            m_owner->start(qEnvironmentVariable("VUMO_BUILD_DIR") +
                               QStringLiteral("/bin/vumo-clipboard-owner"),
                           {QStringLiteral("--never-answer"), type, file});
        } else {
            // With -quiet xclip stays in the foreground instead of forking, so killing m_owner
            // ends the process that holds the clipboard.
            m_owner->start(QStringLiteral("/usr/bin/xclip"),
                           {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                            type, QStringLiteral("-i"), file, QStringLiteral("-quiet")});
        }
        ASSERT_TRUE(m_owner->waitForStarted());
        // A started process does not own the clipboard yet; only the changed count shows that it
        // does.
        ASSERT_TRUE(waitUntil([&] { return clipboard.changeCount() != before; }));
    }

    std::vector<TrayItem> pasteClipboard() {
        // Empty until the callback runs, which tells a paste still under way from one that ended
        // with no items. A failed paste must therefore call back with an empty list too.
        std::optional<std::vector<TrayItem>> added;
        store.addFromClipboard(
            clipboard, [&](const std::vector<TrayItem>& items) { added = items; },
            [&](const QString& message) { failures.append(message); });
        EXPECT_TRUE(waitUntil([&] { return added.has_value(); }));
        return added.value_or(std::vector<TrayItem>{});
    }

    // The file is closed as the function returns, so the bytes are on disk before another process
    // opens the path.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Declared first because the store's paths come from it; members go in reverse order, so the
    // directory outlives the store.
    QTemporaryDir dir;
    platform::ThreadSerialQueue queue{"tray-test"};
    kit::InMemoryPreferencesDomain defaults;
    kit::SettingsStore settings{defaults};
    kit::ManualClock clock;
    TrayStore store{dir.filePath(QStringLiteral("Tray")), queue, settings, clock, dir.path()};
    platform::QtGeneralPasteboard clipboard;
    // What the pastes said went wrong, in order.
    QStringList failures;

private:
    std::unique_ptr<QProcess> m_owner;
};

TEST_F(TrayPasteOnX11, FilesCopiedInTheFileManagerAreCopiedIn) {
    const QString report = write(QStringLiteral("report.txt"), "quarterly");
    offer(QStringLiteral("text/uri-list"),
          write(QStringLiteral("uris"), QUrl::fromLocalFile(report).toEncoded() + "\r\n"));
    const auto added = pasteClipboard();
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].displayName, "report.txt");
    EXPECT_EQ(added[0].originalPath, report);
    EXPECT_TRUE(QFile::exists(report)) << "a paste copies";
}

TEST_F(TrayPasteOnX11, APictureBecomesAPngFile) {
    // Unequal sides would reveal swapped dimensions, and PNG is lossless, so the colour can be
    // compared exactly.
    QImage blue(12, 7, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    const QString png = dir.filePath(QStringLiteral("shot.png"));
    ASSERT_TRUE(blue.save(png));
    offer(QStringLiteral("image/png"), png);
    const auto added = pasteClipboard();
    ASSERT_EQ(added.size(), 1u);
    EXPECT_TRUE(added[0].displayName.startsWith(QStringLiteral("Pasted ")));
    EXPECT_TRUE(added[0].displayName.endsWith(QStringLiteral(".png")));
    const QImage stored(added[0].storedPath);
    EXPECT_EQ(stored.size(), QSize(12, 7));
    EXPECT_EQ(stored.pixelColor(3, 3), QColor(Qt::blue));
}

TEST_F(TrayPasteOnX11, TextBecomesATextFile) {
    // The é is the two bytes C3 A9 in UTF-8; comparing raw bytes below catches a change of
    // encoding.
    offer(QStringLiteral("UTF8_STRING"), write(QStringLiteral("words"), "caf\xC3\xA9 au lait"));
    const auto added = pasteClipboard();
    ASSERT_EQ(added.size(), 1u);
    EXPECT_TRUE(added[0].displayName.endsWith(QStringLiteral(".txt")));
    QFile stored(added[0].storedPath);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), "caf\xC3\xA9 au lait");
}

TEST_F(TrayPasteOnX11, AnOwnerThatNeverAnswersAddsNothingOnceTheReaderGivesUp) {
    offer(QStringLiteral("text/plain"), write(QStringLiteral("words"), "never handed over"), true);
    EXPECT_TRUE(pasteClipboard().empty());
    EXPECT_TRUE(store.items().empty());
    EXPECT_EQ(failures,
              QStringList{QStringLiteral("Couldn't paste: the application that copied it didn't answer")});
}

} // namespace
