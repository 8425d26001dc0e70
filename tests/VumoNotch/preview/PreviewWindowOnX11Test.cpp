#include "VumoKit/fake/FixedReduceMotion.h"
#include "VumoKit/fake/ManualClock.h"
#include "VumoNotch/core/artwork/ArtworkCache.h"
#include "VumoNotch/core/tray/TrayPreview.h"
#include "VumoNotch/views/NotchViews.h"
#include "VumoNotch/window/PreviewWindow.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"
#include "support/RunTool.h"
#include "support/WaitUntil.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickView>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace vumo::app {
namespace {

using test::runTool;
using test::runToolOrFail;
using test::waitUntil;

// What a window manager sends when the user clicks a window's close button.
void closeAsTheWindowManagerDoes(const QWindow& window) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const auto atom = [&](const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
        const xcb_atom_t value = reply != nullptr ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return value;
    };
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(window.winId());
    message.type = atom("WM_PROTOCOLS");
    message.data.data32[0] = atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, message.window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
    xcb_disconnect(connection);
}

bool near(QRgb pixel, QColor color) {
    return std::abs(qRed(pixel) - color.red()) <= 12 && std::abs(qGreen(pixel) - color.green()) <= 12 &&
           std::abs(qBlue(pixel) - color.blue()) <= 12;
}

// The preview window as the application makes it, over three pictures written by ImageMagick; keys
// come from xdotool as from the user's keyboard.
class PreviewWindowOnX11 : public testing::Test {
protected:
    PreviewWindowOnX11() : reduceMotion(true) {
        // Before the window is first shown, which makes its view.
        installNotchViews(engine, clock, reduceMotion, artworkCache);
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

    // Whether the X server, not only Qt, has given the window the keyboard: xdotool's keys go where
    // the server says.
    bool hasKeyboard(const QWindow& window) {
        const QString focused =
            runTool(QStringLiteral("/usr/bin/xdotool"), {QStringLiteral("getwindowfocus")}).output.trimmed();
        return window.isActive() && focused.toULongLong() == window.winId();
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
    QQmlEngine engine;
    PreviewWindow window{{engine, worker}};
};

TEST_F(PreviewWindowOnX11, ArrowsPageEscapeClosesAndShowingAgainBringsItBack) {
    window.show(files, 0);
    QQuickView& view = window.view();
    ASSERT_TRUE(waitUntil([&] { return view.isExposed() && hasKeyboard(view); }))
        << "shown with the keyboard";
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

    // Shown again, it takes the keyboard again; after the window manager's close it comes back too.
    window.show(files.mid(2), 0);
    ASSERT_TRUE(waitUntil([&] { return view.isExposed() && hasKeyboard(view); }));
    EXPECT_EQ(view.title(), QStringLiteral("blue.png"));
    EXPECT_TRUE(showsColour(Qt::blue));
    // Sent again should a busy server drop it, as a user clicks again.
    bool hidden = false;
    for (int attempt = 0; attempt < 3 && !hidden; ++attempt) {
        closeAsTheWindowManagerDoes(view);
        hidden = waitUntil([&] { return !view.isVisible(); }, 3000);
    }
    EXPECT_TRUE(hidden);
    EXPECT_EQ(window.preview().kind(), QStringLiteral("placeholder")) << "what it showed is let go";
    window.show(files, 1);
    EXPECT_TRUE(waitUntil([&] { return view.isExposed(); }));
    EXPECT_TRUE(showsColour(Qt::green));
}

} // namespace
} // namespace vumo::app
