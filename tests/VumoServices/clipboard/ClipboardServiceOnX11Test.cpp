// The clipboard history over a real X server: copies made by other applications, entries put back
// for them to paste, and the application the user copied in.
#include "VumoKit/fake/ManualClock.h"
#include "VumoPlatform/pasteboard/linux/QtGeneralPasteboard.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"
#include "VumoPlatform/workspace/linux/X11FrontmostApplication.h"
#include "VumoServices/clipboard/ClipboardService.h"
#include "support/RunTool.h"
#include "support/WaitUntil.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

using namespace vumo;
using services::Clip;
using services::ClipboardService;
using test::runToolOrFail;
using test::waitUntil;

namespace {

class ClipboardServiceOnX11 : public ::testing::Test {
protected:
    ~ClipboardServiceOnX11() override {
        if (m_owner) {
            m_owner->kill();
            m_owner->waitForFinished();
        }
    }

    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Another application takes the clipboard; the history sees it at its next poll.
    void takeClipboard(const QString& program, const QStringList& arguments) {
        const long before = pasteboard.changeCount();
        auto previous = std::move(m_owner);
        m_owner = std::make_unique<QProcess>();
        m_owner->start(program, arguments);
        ASSERT_TRUE(m_owner->waitForStarted());
        ASSERT_TRUE(waitUntil([&] { return pasteboard.changeCount() != before; }));
        // The previous owner quits once it has lost the clipboard.
        if (previous) {
            EXPECT_TRUE(waitUntil([&] { return previous->state() == QProcess::NotRunning; }));
        }
    }
    void xclipOffers(const QString& type, const QString& file) {
        takeClipboard(QStringLiteral("/usr/bin/xclip"),
                      {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"), type,
                       QStringLiteral("-i"), file, QStringLiteral("-quiet")});
    }
    // Several formats at once, as xclip cannot offer.
    void qtOwnerOffers(const QStringList& typesAndFiles) {
        takeClipboard(qEnvironmentVariable("VUMO_BUILD_DIR") + QStringLiteral("/bin/vumo-clipboard-owner"),
                      typesAndFiles);
    }

    // What another application pastes; our process serves it, so the event loop keeps running.
    QByteArray paste(const QString& type) {
        QProcess reader;
        reader.start(QStringLiteral("/usr/bin/xclip"),
                     {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"), type,
                      QStringLiteral("-o")});
        EXPECT_TRUE(waitUntil([&] { return reader.state() == QProcess::NotRunning; }));
        EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
        return reader.readAllStandardOutput();
    }

    QTemporaryDir dir;
    platform::QtGeneralPasteboard pasteboard;
    platform::X11FrontmostApplication frontmost;
    kit::ManualClock clock;
    platform::ThreadSerialQueue images{"clipboard-images"};
    ClipboardService service{pasteboard, frontmost, clock, images, dir.filePath(QStringLiteral("Vumo"))};

private:
    std::unique_ptr<QProcess> m_owner;
};

TEST_F(ClipboardServiceOnX11, EachKindCopiedIsRecordedAndPastesBackAfterARestore) {
    QImage green(6, 3, QImage::Format_RGB32);
    green.fill(Qt::green);
    const QString png = dir.filePath(QStringLiteral("shot.png"));
    ASSERT_TRUE(green.save(png));
    const QString report = write(QStringLiteral("report.txt"), "quarterly");
    const QByteArray reportUrl = QUrl::fromLocalFile(report).toEncoded();

    xclipOffers(QStringLiteral("UTF8_STRING"), write(QStringLiteral("words"), "caf\xC3\xA9 au lait"));
    service.poll();
    xclipOffers(QStringLiteral("image/png"), png);
    service.poll();
    ASSERT_TRUE(waitUntil([&] { return !service.isStoringImage(); }));
    xclipOffers(QStringLiteral("text/uri-list"), write(QStringLiteral("uris"), reportUrl + "\r\n"));
    service.poll();

    const auto clips = service.clips();
    ASSERT_EQ(clips.size(), 3u);
    EXPECT_EQ(clips[0].kind, Clip::Kind::file);
    EXPECT_EQ(clips[0].storedPath, report);
    EXPECT_EQ(clips[1].kind, Clip::Kind::image);
    ASSERT_TRUE(clips[1].storedPath);
    EXPECT_EQ(QImage(*clips[1].storedPath).pixelColor(1, 1), QColor(Qt::green));
    EXPECT_EQ(clips[2].kind, Clip::Kind::text);
    EXPECT_EQ(clips[2].text, QStringLiteral("café au lait"));

    // Each paste runs the event loop, so the window system's notices of our own write have arrived
    // before the polls, which record none of it.
    service.restore(clips[2]);
    EXPECT_EQ(paste(QStringLiteral("UTF8_STRING")), "caf\xC3\xA9 au lait");
    service.poll();
    service.restore(clips[1]);
    QImage pasted;
    ASSERT_TRUE(pasted.loadFromData(paste(QStringLiteral("image/png")), "PNG"));
    EXPECT_EQ(pasted.size(), green.size());
    EXPECT_EQ(pasted.pixelColor(1, 1), QColor(Qt::green));
    service.poll();
    service.restore(clips[0]);
    EXPECT_EQ(paste(QStringLiteral("text/uri-list")).trimmed(), reportUrl);
    EXPECT_EQ(paste(QStringLiteral("x-special/gnome-copied-files")), "copy\n" + reportUrl);
    service.poll();
    service.poll();
    EXPECT_EQ(service.clips(), clips);
}

TEST_F(ClipboardServiceOnX11, ASecretFromAPasswordManagerIsNotRecordedButTheSameCopyUnmarkedIs) {
    const QString secret = write(QStringLiteral("secret"), "hunter2");
    const QString hint = write(QStringLiteral("hint"), "secret");
    qtOwnerOffers({QStringLiteral("text/plain"), secret, QStringLiteral("x-kde-passwordManagerHint"), hint});
    EXPECT_EQ(pasteboard.types().value(0), QStringLiteral("org.nspasteboard.ConcealedType"));
    service.poll();
    EXPECT_TRUE(service.clips().empty());

    qtOwnerOffers({QStringLiteral("text/plain"), secret});
    service.poll();
    ASSERT_EQ(service.clips().size(), 1u);
    EXPECT_EQ(service.clips().front().text, QStringLiteral("hunter2"));
}

TEST_F(ClipboardServiceOnX11, TheActiveWindowNamesTheApplicationCopiedIn) {
    // An installed entry that a window names only by its class.
    const QString applications = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
    ASSERT_TRUE(QDir().mkpath(applications));
    QFile entry(applications + QStringLiteral("/org.example.Viewer.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write(
        "[Desktop Entry]\nType=Application\nName=Viewer\nExec=/bin/true\nStartupWMClass=VumoViewer\n");
    entry.close();

    QWindow window;
    window.resize(40, 30);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return window.isExposed(); }));
    const QString id = QString::number(window.winId());
    const auto activate = [&] {
        runToolOrFail(QStringLiteral("/usr/bin/xprop"),
                      {QStringLiteral("-root"), QStringLiteral("-f"), QStringLiteral("_NET_ACTIVE_WINDOW"),
                       QStringLiteral("32x"), QStringLiteral("-set"), QStringLiteral("_NET_ACTIVE_WINDOW"),
                       id});
    };
    const auto copiedIn = [&](const QString& text) {
        xclipOffers(QStringLiteral("UTF8_STRING"), write(QStringLiteral("copy"), text.toUtf8()));
        service.poll();
        return service.clips().empty() ? std::optional<QString>(QStringLiteral("<none>"))
                                       : service.clips().front().sourceApp;
    };

    runToolOrFail(QStringLiteral("/usr/bin/xdotool"),
                  {QStringLiteral("set_window"), QStringLiteral("--classname"), QStringLiteral("vumoviewer"),
                   QStringLiteral("--class"), QStringLiteral("VumoViewer"), id});
    EXPECT_EQ(copiedIn(QStringLiteral("no active window")), std::nullopt);
    activate();
    EXPECT_EQ(copiedIn(QStringLiteral("by class")), QStringLiteral("org.example.Viewer"));
    runToolOrFail(QStringLiteral("/usr/bin/xprop"),
                  {QStringLiteral("-id"), id, QStringLiteral("-f"),
                   QStringLiteral("_KDE_NET_WM_DESKTOP_FILE"), QStringLiteral("8u"), QStringLiteral("-set"),
                   QStringLiteral("_KDE_NET_WM_DESKTOP_FILE"), QStringLiteral("org.example.Mail")});
    EXPECT_EQ(copiedIn(QStringLiteral("by desktop file")), QStringLiteral("org.example.Mail"));
    runToolOrFail(QStringLiteral("/usr/bin/xprop"),
                  {QStringLiteral("-id"), id, QStringLiteral("-f"), QStringLiteral("_GTK_APPLICATION_ID"),
                   QStringLiteral("8u"), QStringLiteral("-set"), QStringLiteral("_GTK_APPLICATION_ID"),
                   QStringLiteral("org.example.Editor")});
    EXPECT_EQ(copiedIn(QStringLiteral("by application id")), QStringLiteral("org.example.Editor"));
}

} // namespace
