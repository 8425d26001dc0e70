/*
 * Tests the tray's preview from two sides: TrayPreview as the user drives it, and the loading
 * functions it rests on, called directly. Showing or paging queues a read on a hand-driven worker.
 * Running that worker does the read, and Qt's event loop then brings the answer back to the
 * preview, so a test can stop between any two of these steps. List, index and key tests get by
 * with paths that need not exist, while the PreviewFiles tests work on real files made afresh by
 * command-line tools.
 */
#include "VumoNotch/desk/tray/TrayPreview.h"
#include "VumoNotch/desk/tray/PreviewKind.h"
#include "VumoNotch/desk/tray/PreviewLoading.h"
#include "VumoPlatform/runtime/fake/ManualSerialQueue.h"
#include "support/RunTool.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vumo::app {
namespace {

using test::runToolOrFail;

// Takes the window's place and counts the calls, so a test can tell a window that was raised from
// one that was merely left showing. A test may also set `shown` beforehand to start with an open
// window.
class FakeSurface final : public PreviewSurface {
public:
    bool isShown() const override { return shown; }
    void bringForward() override {
        shown = true;
        ++broughtForward;
    }
    void hide() override {
        shown = false;
        ++hidden;
    }
    QSize pictureBox() const override { return {720, 540}; }

    bool shown = false;
    int broughtForward = 0;
    int hidden = 0;
};

QList<QUrl> urls(int count) {
    QList<QUrl> list;
    for (int i = 0; i < count; ++i) {
        list.append(QUrl::fromLocalFile(QStringLiteral("/nowhere/file%1.txt").arg(i)));
    }
    return list;
}

// The preview is built from the surface and the worker, so it must stay declared after them:
// members are initialised in declaration order and destroyed in reverse.
struct Fixture {
    FakeSurface surface;
    platform::ManualSerialQueue worker;
    TrayPreview preview{surface, worker, openPdfWithCodecModule};

    // Reads what was asked for and delivers the answers.
    void settle() {
        // The order matters: the read has to run first, as its answer is delivered through the
        // event loop. Processing events first would leave that answer waiting.
        worker.runPending();
        QCoreApplication::processEvents();
    }
};

TEST(TrayPreviewTest, ShowClampsTheStartAndRaisesOnlyAHiddenWindow) {
    struct Row {
        const char* what;
        int count;
        int start;
        bool alreadyShown;
        int index;
        int broughtForward;
    };
    // The start is clamped to 0..count-1: 5 in a list of one gives 0, -2 gives 0, and 3 in a list
    // of three gives 2.
    const Row rows[] = {
        {"one item, start beyond it", 1, 5, false, 0, 1},
        {"three items, negative start", 3, -2, false, 0, 1},
        {"three items, start past the end", 3, 3, false, 2, 1},
        {"three items, start inside", 3, 1, false, 1, 1},
        {"already shown: new list, no raise", 3, 2, true, 2, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new fixture for each row, so that the raise count and the queue start from zero.
        Fixture f;
        f.surface.shown = row.alreadyShown;
        f.preview.show(urls(row.count), row.start);
        EXPECT_EQ(f.preview.count(), row.count);
        EXPECT_EQ(f.preview.index(), row.index);
        EXPECT_EQ(f.preview.itemAt(f.preview.index()), urls(row.count).at(row.index));
        EXPECT_EQ(f.surface.broughtForward, row.broughtForward);
        // The worker has not been run, so the preview still says loading and its one read is still
        // queued.
        EXPECT_EQ(f.preview.kind(), QStringLiteral("loading"));
        EXPECT_EQ(f.worker.pendingCount(), 1u);
    }
}

TEST(TrayPreviewTest, AnEmptyListChangesNothing) {
    Fixture f;
    f.preview.show(urls(3), 2);
    // Settling empties the queue and fixes the kind, so anything the empty list set off below
    // would show up as a changed kind or a pending job.
    f.settle();
    const QString kind = f.preview.kind();
    f.preview.show({}, 0);
    EXPECT_EQ(f.preview.count(), 3);
    EXPECT_EQ(f.preview.index(), 2);
    EXPECT_EQ(f.preview.kind(), kind);
    EXPECT_EQ(f.surface.broughtForward, 1);
    EXPECT_EQ(f.worker.pendingCount(), 0u);

    // With nothing shown before, an empty list must not open the window either.
    Fixture hidden;
    hidden.preview.show({}, 0);
    EXPECT_EQ(hidden.surface.broughtForward, 0);
    EXPECT_EQ(hidden.preview.title(), QString());
}

TEST(TrayPreviewTest, LookupsOutsideTheListGiveNoItem) {
    Fixture f;
    f.preview.show(urls(3), 0);
    for (const int index : {-1, 3, 100}) {
        EXPECT_FALSE(f.preview.itemAt(index)) << index;
    }
    EXPECT_EQ(f.preview.itemAt(2), urls(3).at(2));
}

TEST(TrayPreviewTest, ArrowsPageAndStopAtTheEndsSpaceAndEscapeClose) {
    Fixture f;
    f.preview.show(urls(3), 0);
    struct Step {
        int key;
        int index;
        bool shown;
    };
    const Step steps[] = {
        {Qt::Key_Left, 0, true},  {Qt::Key_Right, 1, true}, {Qt::Key_Right, 2, true},
        {Qt::Key_Right, 2, true}, {Qt::Key_Left, 1, true},  {Qt::Key_Space, 1, false},
    };
    for (const Step& step : steps) {
        // A key counts as handled even when it moves nothing: Left at index 0 and Right at index 2
        // still return true, with the index unchanged.
        EXPECT_TRUE(f.preview.handleKey(step.key));
        EXPECT_EQ(f.preview.index(), step.index) << step.key;
        EXPECT_EQ(f.surface.shown, step.shown) << step.key;
    }
    // Closing with Space keeps the list and the index, so the title still stands. Its position
    // counts from one: index 1 reads as 2 of 3.
    EXPECT_EQ(f.preview.title(), QStringLiteral("file1.txt (2 of 3)"));
    EXPECT_FALSE(f.preview.handleKey(Qt::Key_A));

    f.preview.show(urls(1), 0);
    // The window was hidden by Space, so this show raises it a second time. A single item gets a
    // title without a position.
    EXPECT_EQ(f.surface.broughtForward, 2);
    EXPECT_EQ(f.preview.title(), QStringLiteral("file0.txt"));
    EXPECT_TRUE(f.preview.handleKey(Qt::Key_Escape));
    EXPECT_FALSE(f.surface.shown);
}

// Files written by the tools a user's files come from.
class PreviewFiles : public ::testing::Test {
protected:
    // Runs before each test. The steps build on one another: the PDF needs the page pictures, and
    // the locked PDF is made from the plain one.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        runToolOrFail(QStringLiteral("/usr/bin/convert"),
                      {QStringLiteral("-size"), QStringLiteral("4000x3000"),
                       QStringLiteral("gradient:red-blue"), path("photo.jpg")});
        // Taken on its side: the camera's orientation tag says to turn it a quarter.
        runToolOrFail(QStringLiteral("/usr/bin/convert"),
                      {QStringLiteral("-size"), QStringLiteral("1200x600"), QStringLiteral("xc:green"),
                       path("sideways.jpg")});
        // The # makes exiftool take 6 as the raw tag value. The pixels stay 1200x600 and only the
        // tag says that the upright picture is 600x1200.
        runToolOrFail(QStringLiteral("/usr/bin/exiftool"),
                      {QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                       QStringLiteral("-Orientation#=6"), path("sideways.jpg")});
        runToolOrFail(QStringLiteral("/usr/bin/convert"), {QStringLiteral("-size"), QStringLiteral("100x50"),
                                                           QStringLiteral("xc:orange"), path("small.png")});
        for (int page = 1; page <= 3; ++page) {
            runToolOrFail(QStringLiteral("/usr/bin/convert"),
                          {QStringLiteral("-size"), QStringLiteral("600x800"), QStringLiteral("xc:white"),
                           path(QStringLiteral("page%1.png").arg(page))});
        }
        runToolOrFail(QStringLiteral("/usr/bin/img2pdf"),
                      {path("page1.png"), path("page2.png"), path("page3.png"), QStringLiteral("-o"),
                       path("pages.pdf")});
        runToolOrFail(QStringLiteral("/usr/bin/qpdf"),
                      {QStringLiteral("--encrypt"), QStringLiteral("secret"), QStringLiteral("owner"),
                       QStringLiteral("256"), QStringLiteral("--"), path("pages.pdf"), path("locked.pdf")});
        // The named pipe has a .txt name on purpose: opening a pipe for reading blocks until
        // someone writes, so code that trusted the name would hang the test.
        runToolOrFail(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import os, sys
d = sys.argv[1]
open(os.path.join(d, 'notes.txt'), 'wb').write('Grüße\n'.encode() + b'bad \xff byte\n')
# 'é' is two bytes; the limit falls between them.
open(os.path.join(d, 'long.txt'), 'wb').write(b'a' * (256 * 1024 - 1) + 'é'.encode() + b'tail')
open(os.path.join(d, 'data.bin'), 'wb').write(bytes(range(256)) * 64)
os.mkdir(os.path.join(d, 'folder'))
for name in ('one', 'two', '.three'):
    open(os.path.join(d, 'folder', name), 'w').write(name)
os.mkfifo(os.path.join(d, 'pipe.txt'))
os.symlink(os.path.join(d, 'pipe.txt'), os.path.join(d, 'link-to-pipe.txt'))
)"),
                                                           m_dir.path()});
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString path(const char* name) const { return path(QString::fromUtf8(name)); }

    // Removes the folder and all the files in it when the test object goes.
    QTemporaryDir m_dir;
};

TEST_F(PreviewFiles, TheKindIsDecidedFromTheFileTypeFirstThenItsContent) {
    struct Row {
        const char* name;
        PreviewKind kind;
        // What loading makes of it: a locked PDF cannot be shown.
        PreviewKind loaded;
    };
    const Row rows[] = {
        {"photo.jpg", PreviewKind::image, PreviewKind::image},
        {"small.png", PreviewKind::image, PreviewKind::image},
        {"pages.pdf", PreviewKind::pdf, PreviewKind::pdf},
        {"locked.pdf", PreviewKind::pdf, PreviewKind::placeholder},
        {"notes.txt", PreviewKind::text, PreviewKind::text},
        {"data.bin", PreviewKind::other, PreviewKind::other},
        {"folder", PreviewKind::folder, PreviewKind::folder},
        {"pipe.txt", PreviewKind::placeholder, PreviewKind::placeholder},
        {"link-to-pipe.txt", PreviewKind::placeholder, PreviewKind::placeholder},
        {"gone.txt", PreviewKind::placeholder, PreviewKind::placeholder},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(previewKindOf(path(row.name)), row.kind);
        EXPECT_EQ(loadPreview(path(row.name), {720, 540}, openPdfWithCodecModule).kind, row.loaded);
    }
    // An empty path and a device, which is no regular file, get the placeholder like the pipe
    // does.
    EXPECT_EQ(previewKindOf(QString()), PreviewKind::placeholder);
    EXPECT_EQ(previewKindOf(QStringLiteral("/dev/null")), PreviewKind::placeholder);
}

TEST_F(PreviewFiles, PicturesAreDecodedToFitTheWindowUprightAndNeverEnlarged) {
    struct Row {
        const char* name;
        QSize size;
    };
    // The scale is the smaller of the two ratios. The photo shrinks by 540/3000 = 0.18 to 720x540.
    // The sideways one is 600x1200 once upright, so 540/1200 = 0.45 gives 270x540; fitting it
    // before the turn would give 360x720, too tall for the box. The small one already fits and
    // keeps its size.
    const Row rows[] = {
        {"photo.jpg", {720, 540}},
        {"sideways.jpg", {270, 540}},
        {"small.png", {100, 50}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(decodePreviewPicture(path(row.name), {720, 540}).size(), row.size);
    }
}

TEST_F(PreviewFiles, TextIsReadUpToTheLimitWithBrokenBytesReplaced) {
    EXPECT_EQ(readPreviewText(path("notes.txt")), QStringLiteral("Grüße\nbad \uFFFD byte\n"));
    const QString longText = readPreviewText(path("long.txt"));
    // The limit of 262144 bytes takes in 262143 letters and the first byte of the é. That half
    // character is dropped, not replaced as the bad byte in the notes is.
    EXPECT_EQ(longText, QString(256 * 1024 - 1, QLatin1Char('a')));
}

TEST_F(PreviewFiles, FoldersAndOtherFilesShowTheirSizeAndKind) {
    Fixture f;
    f.preview.show({QUrl::fromLocalFile(path("folder")), QUrl::fromLocalFile(path("data.bin"))}, 0);
    f.settle();
    EXPECT_EQ(f.preview.kind(), QStringLiteral("folder"));
    // The hidden entry .three is counted too.
    EXPECT_EQ(f.preview.sizeText(), QStringLiteral("3 items"));
    EXPECT_FALSE(f.preview.kindText().isEmpty());
    f.preview.pageForward();
    f.settle();
    EXPECT_EQ(f.preview.kind(), QStringLiteral("other"));
    // 256 byte values written 64 times make 16384 bytes, which is 16 KB.
    EXPECT_EQ(f.preview.sizeText(), QStringLiteral("16 KB"));
    EXPECT_FALSE(f.preview.icon().isNull());
}

TEST_F(PreviewFiles, AnAnswerForAnItemPagedAwayFromIsDropped) {
    Fixture f;
    f.preview.show({QUrl::fromLocalFile(path("photo.jpg")), QUrl::fromLocalFile(path("notes.txt"))}, 0);
    // The photo is read, but the user pages on before its answer arrives.
    f.worker.runPending();
    f.preview.pageForward();
    QCoreApplication::processEvents();
    // The photo's answer has now been delivered and ignored. The preview is waiting for the notes,
    // whose read is queued but not yet run.
    EXPECT_EQ(f.preview.kind(), QStringLiteral("loading"));
    EXPECT_TRUE(f.preview.picture().isNull());
    f.settle();
    EXPECT_EQ(f.preview.kind(), QStringLiteral("text"));
    EXPECT_TRUE(f.preview.picture().isNull());

    // Closed before the worker got to it: the work is skipped, nothing arrives.
    f.preview.pageBack();
    f.preview.close();
    f.settle();
    EXPECT_EQ(f.preview.kind(), QStringLiteral("placeholder"));
    EXPECT_TRUE(f.preview.picture().isNull());
}

TEST_F(PreviewFiles, PdfPagesAreDrawnWhenAskedForAndLetGo) {
    Fixture f;
    f.preview.show({QUrl::fromLocalFile(path("pages.pdf"))}, 0);
    f.settle();
    ASSERT_EQ(f.preview.kind(), QStringLiteral("pdf"));
    EXPECT_EQ(f.preview.pageCount(), 3);
    // The aspect is height over width, 800/600 or about 1.33. Pages count from 0, so index 3 is
    // past the end and gets 1.0.
    EXPECT_NEAR(f.preview.pageAspect(1), 800.0 / 600.0, 0.01);
    EXPECT_EQ(f.preview.pageAspect(3), 1.0);
    // The first page comes with the document.
    EXPECT_EQ(f.preview.pageImage(0, 720).width(), 720);
    EXPECT_EQ(f.worker.pendingCount(), 0u);

    // The call does not wait: it returns a null image and queues the drawing, and the picture is
    // there when asked for again after settling.
    EXPECT_TRUE(f.preview.pageImage(2, 400).isNull());
    EXPECT_TRUE(f.preview.pageImage(2, 400).isNull());
    EXPECT_EQ(f.worker.pendingCount(), 1u) << "a page asked for twice is drawn once";
    f.settle();
    const QImage page = f.preview.pageImage(2, 400);
    EXPECT_NEAR(page.width(), 400, 1);
    // 400 wide at 800/600 is 533.3 high; the tolerance leaves room for rounding.
    EXPECT_NEAR(page.height(), 533, 2);

    // Scrolled away before it was drawn: the late picture is not kept.
    f.preview.pageImage(1, 400);
    f.preview.releasePage(1);
    f.settle();
    // A null image here shows that the drawing released above was not stored. Page 7 does not
    // exist and gives a null image as well.
    EXPECT_TRUE(f.preview.pageImage(1, 400).isNull());
    EXPECT_TRUE(f.preview.pageImage(7, 400).isNull());
}

} // namespace
} // namespace vumo::app
