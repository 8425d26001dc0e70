// The clipboard history over a real X server: copies made by other applications, entries put back
// for them to paste, and the application the user copied in.
#include "VumoKit/fake/ManualClock.h"
#include "VumoPlatform/pasteboard/linux/QtGeneralPasteboard.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"
#include "VumoPlatform/workspace/linux/X11FrontmostApplication.h"
#include "VumoServices/clipboard/ClipboardService.h"
#include "support/HeapInUse.h"
#include "support/PhotoLikePicture.h"
#include "support/RunTool.h"
#include "support/StallMeter.h"
#include "support/WaitUntil.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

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
        // The previous owner quits once it has lost the clipboard, unless it hangs.
        if (previous && !m_ownerHangs) {
            EXPECT_TRUE(waitUntil([&] { return previous->state() == QProcess::NotRunning; }));
        } else if (previous) {
            previous->kill();
            previous->waitForFinished();
        }
        m_ownerHangs = arguments.contains(QStringLiteral("--never-answer"));
    }
    void xclipOffers(const QString& type, const QString& file) {
        takeClipboard(QStringLiteral("/usr/bin/xclip"),
                      {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"), type,
                       QStringLiteral("-i"), file, QStringLiteral("-quiet")});
    }
    // Several formats at once, as xclip cannot offer.
    void qtOwnerOffers(const QStringList& typesAndFiles) { takeClipboard(ownerProgram(), typesAndFiles); }
    // An application that takes the clipboard and then hangs: it never answers anyone who asks.
    void hungOwnerOffers(const QString& type, const QString& file) {
        takeClipboard(ownerProgram(), {QStringLiteral("--never-answer"), type, file});
    }
    static QString ownerProgram() {
        return qEnvironmentVariable("VUMO_BUILD_DIR") + QStringLiteral("/bin/vumo-clipboard-owner");
    }

    // The owner's poll, and the copy it reads taken in.
    void pollAndTakeIn() {
        service.poll();
        EXPECT_TRUE(waitUntil([&] { return !service.isTakingInCopy(); }));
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
    bool m_ownerHangs = false;
};

TEST_F(ClipboardServiceOnX11, EachKindCopiedIsRecordedAndPastesBackAfterARestore) {
    QImage green(6, 3, QImage::Format_RGB32);
    green.fill(Qt::green);
    const QString png = dir.filePath(QStringLiteral("shot.png"));
    ASSERT_TRUE(green.save(png));
    const QString report = write(QStringLiteral("report.txt"), "quarterly");
    const QByteArray reportUrl = QUrl::fromLocalFile(report).toEncoded();

    xclipOffers(QStringLiteral("UTF8_STRING"), write(QStringLiteral("words"), "caf\xC3\xA9 au lait"));
    pollAndTakeIn();
    xclipOffers(QStringLiteral("image/png"), png);
    pollAndTakeIn();
    xclipOffers(QStringLiteral("text/uri-list"), write(QStringLiteral("uris"), reportUrl + "\r\n"));
    pollAndTakeIn();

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
    // A picture goes back once its file is read on the image queue.
    const long beforePicture = pasteboard.changeCount();
    service.restore(clips[1]);
    ASSERT_TRUE(waitUntil([&] { return pasteboard.changeCount() != beforePicture; }));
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

TEST_F(ClipboardServiceOnX11, APictureLargerThanTheHistoryKeepsIsDecodedAtTheKeptSize) {
    QImage wide(ClipboardService::largestImageSide * 2, 64, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    const QString png = dir.filePath(QStringLiteral("wide.png"));
    ASSERT_TRUE(wide.save(png));
    xclipOffers(QStringLiteral("image/png"), png);
    pollAndTakeIn();
    ASSERT_EQ(service.clips().size(), 1u);
    ASSERT_TRUE(service.clips().front().storedPath);
    const QImage kept(*service.clips().front().storedPath);
    EXPECT_EQ(kept.size(), QSize(ClipboardService::largestImageSide, 32));
    EXPECT_EQ(kept.pixelColor(10, 10), QColor(Qt::blue));
}

TEST_F(ClipboardServiceOnX11, ASecretFromAPasswordManagerIsNotRecordedButTheSameCopyUnmarkedIs) {
    const QString secret = write(QStringLiteral("secret"), "hunter2");
    const QString hint = write(QStringLiteral("hint"), "secret");
    qtOwnerOffers({QStringLiteral("text/plain"), secret, QStringLiteral("x-kde-passwordManagerHint"), hint});
    std::optional<platform::GeneralPasteboard::Copy> read;
    pasteboard.readCopy({}, [&](platform::GeneralPasteboard::Copy copy) { read = std::move(copy); });
    ASSERT_TRUE(waitUntil([&] { return read.has_value(); }));
    EXPECT_EQ(read->types.value(0), QStringLiteral("org.nspasteboard.ConcealedType"));
    pollAndTakeIn();
    EXPECT_TRUE(service.clips().empty());

    qtOwnerOffers({QStringLiteral("text/plain"), secret});
    pollAndTakeIn();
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
        pollAndTakeIn();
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

// The copies that once held the notch up for seconds: 30 MB of text, a 4K photograph and an owner
// that never answers. The owner's poll keeps running on its timer while each copy is taken in; the
// main thread must never be kept from its event loop for long, and the history keeps no more than
// what it shows.
TEST_F(ClipboardServiceOnX11, HugeCopiesAndAnOwnerThatNeverAnswersNeverHoldTheMainThreadUp) {
    const QString huge = dir.filePath(QStringLiteral("huge.txt"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray line =
            "Eine Zeile mit Umlauten: \xC3\xA4\xC3\xB6\xC3\xBC und noch etwas Text dazu.\n";
        for (qint64 written = 0; written < 30'000'000; written += line.size()) {
            file.write(line);
        }
    }
    const QString photo = dir.filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(bench::photoLike4K().save(photo));
    const QString plain = write(QStringLiteral("plain"), "after the hang");

    // The owner polls on its timer while the meter runs. Taking the clipboard happens with both
    // stopped: it is the other application's work, and the copy must be read under the meter.
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] { service.poll(); });
    // A frozen main thread waits out the owner's seconds; one that keeps answering does not. How short
    // its longest answer is (the 50 ms goal) is the clipboard figure script's to measure, not a test's.
    constexpr double frozenMs = 1000.0;
    const auto longestStallMs = [&](const std::function<bool()>& recorded, int timeoutMs) {
        bench::StallMeter meter;
        meter.start();
        ticks.start(50);
        waitUntil(recorded, timeoutMs);
        ticks.stop();
        meter.stop();
        return meter.longestMs();
    };
    const auto newest = [&](Clip::Kind kind) {
        return !service.clips().empty() && service.clips().front().kind == kind && !service.isTakingInCopy();
    };
    const auto front = [&] { return service.clips().front(); };
    const std::size_t heapBefore = test::heapInUse();

    xclipOffers(QStringLiteral("UTF8_STRING"), huge);
    EXPECT_LT(longestStallMs([&] { return newest(Clip::Kind::text); }, 30000), frozenMs) << "30 MB of text";
    ASSERT_FALSE(service.clips().empty());
    const Clip text = front();
    EXPECT_TRUE(
        text.text.startsWith(QStringLiteral("Eine Zeile mit Umlauten: äöü und noch etwas Text dazu.\n")))
        << text.text.left(60).toStdString() << " (" << text.text.size() << " characters)";
    EXPECT_LE(text.text.toUtf8().size(), 64 * 1024) << "the history keeps no more than a long text's start";
    EXPECT_FALSE(text.text.contains(QChar::ReplacementCharacter)) << "cut between whole characters";
    // Reading only the start left the owner free: others still paste the whole text from it.
    EXPECT_EQ(paste(QStringLiteral("UTF8_STRING")).size(), QFileInfo(huge).size());

    xclipOffers(QStringLiteral("image/png"), photo);
    EXPECT_LT(longestStallMs([&] { return newest(Clip::Kind::image); }, 60000), frozenMs) << "a 4K picture";
    ASSERT_EQ(front().kind, Clip::Kind::image);
    ASSERT_TRUE(front().storedPath);
    EXPECT_EQ(QImage(*front().storedPath).size(), QSize(3840, 2160));

    hungOwnerOffers(QStringLiteral("text/plain"), plain);
    EXPECT_LT(longestStallMs([] { return false; }, 1500), frozenMs) << "an owner that never answers";
    // Whatever still waits for the hung owner, the next copy is recorded.
    xclipOffers(QStringLiteral("UTF8_STRING"), plain);
    EXPECT_LT(longestStallMs([&] { return newest(Clip::Kind::text) && front().text.size() < 20; }, 30000),
              frozenMs)
        << "the copy after the hung one";
    ASSERT_EQ(front().text, QStringLiteral("after the hang"));
    ASSERT_EQ(service.clips().size(), 3u);

    const double heldMB = double(test::heapInUse()) / 1e6 - double(heapBefore) / 1e6;
    EXPECT_LT(heldMB, 16.0) << "memory still held once the three copies are in";
}

} // namespace
