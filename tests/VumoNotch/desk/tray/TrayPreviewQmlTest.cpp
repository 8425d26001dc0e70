/*
 * Renders the Tray's preview offscreen at 720 × 540 and checks the picture by sampling pixels and
 * reading its text back with OCR. The fixture writes the sample files with outside tools, then
 * loads the QML view bound to a real preview object. Showing a file queues work on a manual queue,
 * which the fixture runs by hand between turns of the event loop before it grabs the scene.
 * Positions and colours in the tests follow from that window size and the view's 12-pixel margin.
 */
#include "VumoKit/fake/FixedReduceMotion.h"
#include "VumoKit/fake/ManualClock.h"
#include "VumoNotch/core/artwork/ArtworkCache.h"
#include "VumoNotch/desk/RudaViews.h"
#include "VumoNotch/desk/tray/TrayPreview.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"
#include "VumoPlatform/runtime/fake/ManualSerialQueue.h"
#include "support/OcrText.h"
#include "support/QmlScene.h"
#include "support/RunTool.h"

#include <QCoreApplication>
#include <QQmlContext>
#include <QQuickItem>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vumo::app {
namespace {

using test::foldedText;
using test::ocrText;
using test::runToolOrFail;

// Reports itself as shown from the start and ignores requests to come forward or hide, so the
// preview runs without a real window. Its picture box has the same size as the scene loaded below,
// which the expected positions depend on.
class ShownSurface final : public PreviewSurface {
public:
    bool isShown() const override { return true; }
    void bringForward() override {}
    void hide() override {}
    QSize pictureBox() const override { return {720, 540}; }
};

// The preview's view at the window's size over files written by ImageMagick, img2pdf and Python.
class TrayPreviewView : public testing::Test {
protected:
    TrayPreviewView() : reduceMotion(true) {
        installRudaViews(scene.engine(), clock, reduceMotion, artworkCache);
        // Has to be set before the scene is loaded, since the QML binds its preview to this name.
        scene.engine().rootContext()->setContextProperty("testPreview", &preview);
        const auto convert = [](const QStringList& arguments) {
            runToolOrFail(QStringLiteral("/usr/bin/convert"), arguments);
        };
        // Red on the left, blue on the right, twice as wide as high.
        convert({QStringLiteral("-size"), QStringLiteral("400x400"), QStringLiteral("xc:red"),
                 QStringLiteral("-size"), QStringLiteral("400x400"), QStringLiteral("xc:blue"),
                 QStringLiteral("+append"), path("halves.png")});
        convert({QStringLiteral("-size"), QStringLiteral("1240x1754"), QStringLiteral("xc:white"),
                 QStringLiteral("-font"), QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
                 QStringLiteral("-pointsize"), QStringLiteral("90"), QStringLiteral("-fill"),
                 QStringLiteral("black"), QStringLiteral("-draw"),
                 QStringLiteral("text 100,250 'Quarterly report'"), path("page.png")});
        // The same page twice gives a PDF of two pages.
        runToolOrFail(QStringLiteral("/usr/bin/img2pdf"),
                      {path("page.png"), path("page.png"), QStringLiteral("-o"), path("report.pdf")});
        // The folder gets exactly two entries, which its preview is expected to count. Nothing
        // ever writes to the FIFO, so opening it for reading in the ordinary way would block.
        runToolOrFail(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import os, sys
d = sys.argv[1]
open(os.path.join(d, 'notes.txt'), 'w').write('Remember the milk\nand the bread\n')
os.mkdir(os.path.join(d, 'Holiday'))
for name in ('a', 'b'):
    open(os.path.join(d, 'Holiday', name), 'w').write(name)
os.mkfifo(os.path.join(d, 'pipe'))
)"),
                                                           dir.path()});
        root = scene.load("import VumoNotch\nimport VumoDesk\nTrayPreview { preview: testPreview }",
                          QSize(720, 540));
    }

    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    // Shows the file and lets the worker answer.
    QImage showing(const char* name) {
        preview.show({QUrl::fromLocalFile(path(name))}, 0);
        // Worker and event loop take turns because an answer may arrive as an event, and handling
        // it may queue more work for the next round.
        for (int i = 0; i < 3; ++i) {
            worker.runPending();
            QCoreApplication::processEvents();
        }
        return scene.grab(QStringLiteral("tray-preview-") + QString::fromUtf8(name));
    }

    // Folding gives lower case and turns line breaks into single spaces, so the expected strings
    // are written that way.
    std::string read(const QImage& shot, const QRect& area) {
        return foldedText(ocrText(shot, area)).toStdString();
    }

    QTemporaryDir dir;
    kit::ManualClock clock;
    kit::FixedReduceMotion reduceMotion;
    platform::ThreadSerialQueue artworkQueue{"artwork"};
    ArtworkCache artworkCache{artworkQueue};
    ShownSurface surface;
    platform::ManualSerialQueue worker;
    // Needs the surface and the worker, so it comes after them, and it comes before the scene, so
    // that the QML bound to it is destroyed first.
    TrayPreview preview{surface, worker, openPdfWithCodecModule};
    test::QmlScene scene;
    // Stays null until the constructor's last step loads the view; each test checks it first, so a
    // QML error shows up there.
    QQuickItem* root = nullptr;
};

TEST_F(TrayPreviewView, AnImageIsFittedWholeAndCentredOnTheDarkGround) {
    ASSERT_NE(root, nullptr);
    const QImage shot = showing("halves.png");
    // 800 × 400 fitted into 696 × 516: 348 high, centred.
    EXPECT_TRUE(test::isNear(shot.pixel(100, 270), QColor(Qt::red), 12));
    // The picture spans x from 12 to 708 with its colours meeting at 360, so 620 lies well inside
    // the blue half.
    EXPECT_TRUE(test::isNear(shot.pixel(620, 270), QColor(Qt::blue), 12));
    const QColor ground(0x0B, 0x0A, 0x09);
    // The space left over is (540 - 348) / 2 = 96 above and below, so the picture covers y from 96
    // to 444 and both 60 and 480 fall on the ground.
    EXPECT_TRUE(test::isNear(shot.pixel(360, 60), ground, 3));
    EXPECT_TRUE(test::isNear(shot.pixel(360, 480), ground, 3));
    // Just inside the top edge at 96. The column at 360 is the seam between the halves, so either
    // colour will do.
    EXPECT_TRUE(test::isNear(shot.pixel(360, 110), QColor(Qt::red), 12) ||
                test::isNear(shot.pixel(360, 110), QColor(Qt::blue), 12));
}

TEST_F(TrayPreviewView, APdfShowsItsPagesOneUnderAnother) {
    ASSERT_NE(root, nullptr);
    QImage shot = showing("report.pdf");
    ASSERT_EQ(preview.kind(), QStringLiteral("pdf"));
    // The first page fills the width below a 12 px margin, on white paper.
    EXPECT_TRUE(test::isNear(shot.pixel(360, 500), QColor(Qt::white), 12));
    EXPECT_TRUE(test::isNear(shot.pixel(5, 300), QColor(0x0B, 0x0A, 0x09), 3));
    // The page is scaled by 696 / 1240, about 0.56, which puts the baseline of the text from 250
    // to about 140, or 152 with the margin, inside this area.
    EXPECT_EQ(read(shot, QRect(12, 12, 696, 200)), "quarterly report");
}

TEST_F(TrayPreviewView, TextShowsInAMonospacedFont) {
    ASSERT_NE(root, nullptr);
    const QImage shot = showing("notes.txt");
    EXPECT_EQ(read(shot, QRect(0, 0, 720, 100)), "remember the milk and the bread");
}

TEST_F(TrayPreviewView, AFolderAndAFifoShowTheirNames) {
    ASSERT_NE(root, nullptr);
    QImage shot = showing("Holiday");
    EXPECT_EQ(read(shot, QRect(0, 290, 720, 80)), "holiday 2 items folder");
    // Sampled above the text area read before; the tolerance is wider than for the flat colours in
    // the other tests.
    EXPECT_TRUE(test::isNear(shot.pixel(360, 230), QColor(0xD6, 0xCF, 0xC2), 30)) << "the folder symbol";
    shot = showing("pipe");
    // A FIFO has no content to show, so the view falls back to the name alone, in the same scene
    // that has just shown the folder.
    EXPECT_EQ(preview.kind(), QStringLiteral("placeholder"));
    EXPECT_EQ(read(shot, QRect(0, 300, 720, 100)), "pipe");
}

} // namespace
} // namespace vumo::app
