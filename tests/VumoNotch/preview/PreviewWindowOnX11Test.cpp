#include "VumoKit/fake/FixedReduceMotion.h"
#include "VumoKit/fake/ManualClock.h"
#include "VumoNotch/core/artwork/ArtworkCache.h"
#include "VumoNotch/core/tray/TrayPreview.h"
#include "VumoNotch/window/PreviewWindow.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"
#include "support/RunTool.h"
#include "support/WaitUntil.h"

#include <QGuiApplication>
#include <QQuickView>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vumo::app {
namespace {

using test::runToolOrFail;
using test::waitUntil;

bool near(QRgb pixel, QColor color) {
    return std::abs(qRed(pixel) - color.red()) <= 12 && std::abs(qGreen(pixel) - color.green()) <= 12 &&
           std::abs(qBlue(pixel) - color.blue()) <= 12;
}

// The preview window as the application makes it, over three pictures written by ImageMagick; keys
// come from xdotool as from the user's keyboard.
class PreviewWindowOnX11 : public testing::Test {
protected:
    PreviewWindowOnX11() : reduceMotion(true) {
        for (const char* colour : {"red", "lime", "blue"}) {
            const QString file = dir.filePath(QString::fromLatin1(colour) + QStringLiteral(".png"));
            runToolOrFail(QStringLiteral("/usr/bin/convert"),
                          {QStringLiteral("-size"), QStringLiteral("300x200"),
                           QStringLiteral("xc:") + QString::fromLatin1(colour), file});
            files.append(QUrl::fromLocalFile(file));
        }
    }

    // The window's centre shows `colour`, drawn from the file read on the worker.
    bool showsColour(QColor colour) {
        return waitUntil([&] {
            const QImage shot = window.view().grabWindow();
            return !shot.isNull() && near(shot.pixel(shot.width() / 2, shot.height() / 2), colour);
        });
    }

    void key(const char* name) {
        runToolOrFail(QStringLiteral("/usr/bin/xdotool"), {QStringLiteral("key"), QString::fromLatin1(name)});
    }

    QTemporaryDir dir;
    QList<QUrl> files;
    kit::ManualClock clock;
    kit::FixedReduceMotion reduceMotion;
    platform::ThreadSerialQueue artworkQueue{"artwork"};
    ArtworkCache artworkCache{artworkQueue};
    platform::ThreadSerialQueue worker{"preview"};
    PreviewWindow window{{clock, reduceMotion, artworkCache, worker}};
};

TEST_F(PreviewWindowOnX11, ArrowsPageEscapeClosesAndShowingAgainBringsItBack) {
    window.show(files, 0);
    QQuickView& view = window.view();
    ASSERT_TRUE(waitUntil([&] { return view.isExposed() && view.isActive(); })) << "shown with the keyboard";
    EXPECT_EQ(view.title(), QStringLiteral("red.png (1 of 3)"));
    EXPECT_EQ(view.size(), PreviewWindow::size);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE((view.geometry().center() - screen.center()).manhattanLength(), 2);
    EXPECT_TRUE(showsColour(Qt::red));

    struct Step {
        const char* key;
        const char* title;
        QColor colour;
    };
    const Step steps[] = {
        {"Right", "lime.png (2 of 3)", Qt::green},
        {"Right", "blue.png (3 of 3)", Qt::blue},
        {"Right", "blue.png (3 of 3)", Qt::blue},
        {"Left", "lime.png (2 of 3)", Qt::green},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key);
        key(step.key);
        EXPECT_TRUE(waitUntil([&] { return view.title() == QString::fromLatin1(step.title); }))
            << view.title().toStdString();
        EXPECT_TRUE(showsColour(step.colour));
    }

    key("Escape");
    EXPECT_TRUE(waitUntil([&] { return !view.isVisible(); }));

    // Shown again, it takes the keyboard again; the window manager's close only hides it.
    window.show(files.mid(2), 0);
    ASSERT_TRUE(waitUntil([&] { return view.isExposed() && view.isActive(); }));
    EXPECT_EQ(view.title(), QStringLiteral("blue.png"));
    EXPECT_TRUE(showsColour(Qt::blue));
    view.close();
    EXPECT_TRUE(waitUntil([&] { return !view.isVisible(); }));
    window.show(files, 1);
    EXPECT_TRUE(waitUntil([&] { return view.isExposed(); }));
    EXPECT_TRUE(showsColour(Qt::green));
}

} // namespace
} // namespace vumo::app
