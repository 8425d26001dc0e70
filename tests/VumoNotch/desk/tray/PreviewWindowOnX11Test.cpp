#include "VumoKit/fake/FixedReduceMotion.h"
#include "VumoKit/fake/ManualClock.h"
#include "VumoNotch/core/artwork/ArtworkCache.h"
#include "VumoNotch/desk/RudaViews.h"
#include "VumoNotch/desk/tray/TrayPreview.h"
#include "VumoNotch/window/PreviewWindow.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"
#include "support/RunTool.h"
#include "support/WaitUntil.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlEngine>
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

// The preview window as the application makes it, over three pictures written by ImageMagick, on
// the test's X server.
class PreviewWindowOnX11 : public testing::Test {
protected:
    PreviewWindowOnX11() : reduceMotion(true) {
        // Before the window is first shown, which makes its view.
        installRudaViews(engine, clock, reduceMotion, artworkCache);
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

    // The key as the window gets it from Qt. Without a window manager the X server sends keys to the
    // window under the pointer whatever Qt asked for, which made xdotool's keys miss now and then on a
    // busy machine; the whole road from the keyboard is taken in the Tray's test of the application.
    void key(Qt::Key key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&window.view(), &press);
    }

    QTemporaryDir dir;
    QList<QUrl> files;
    kit::ManualClock clock;
    kit::FixedReduceMotion reduceMotion;
    platform::ThreadSerialQueue artworkQueue{"artwork"};
    ArtworkCache artworkCache{artworkQueue};
    platform::ThreadSerialQueue worker{"preview"};
    QQmlEngine engine;
    PreviewWindow window{{engine, worker}};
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
        Qt::Key key;
        const char* title;
        QColor colour;
    };
    const Step steps[] = {
        {Qt::Key_Right, "lime.png (2 of 3)", Qt::green},
        {Qt::Key_Right, "blue.png (3 of 3)", Qt::blue},
        {Qt::Key_Right, "blue.png (3 of 3)", Qt::blue},
        {Qt::Key_Left, "lime.png (2 of 3)", Qt::green},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.title);
        key(step.key);
        EXPECT_TRUE(waitUntil([&] { return view.title() == QString::fromLatin1(step.title); }))
            << view.title().toStdString();
        EXPECT_TRUE(showsColour(step.colour));
    }

    key(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return !view.isVisible(); }));

    // Shown again, it takes the keyboard again; after a close it comes back too.
    window.show(files.mid(2), 0);
    ASSERT_TRUE(waitUntil([&] { return view.isExposed() && view.isActive(); }));
    EXPECT_EQ(view.title(), QStringLiteral("blue.png"));
    EXPECT_TRUE(showsColour(Qt::blue));
    // Closed as Qt closes a window at the window manager's request.
    view.close();
    EXPECT_TRUE(waitUntil([&] { return !view.isVisible(); }));
    EXPECT_EQ(window.preview().kind(), QStringLiteral("placeholder")) << "what it showed is let go";
    window.show(files, 1);
    EXPECT_TRUE(waitUntil([&] { return view.isExposed(); }));
    EXPECT_TRUE(showsColour(Qt::green));
}

} // namespace
} // namespace vumo::app
