// The real application's notch on desktops as users have them: openbox with the bindings Debian ships,
// with and without a compositing manager, and xfwm4. The notch, its glow and its drawer are part of the
// desktop, as a panel is: no key or mouse binding of the window manager closes, moves or hides them,
// they stay on every workspace, clicks beside the drawn drawer reach the window below, and a wheel spun
// over the open drawer's Tray row never closes it.
#include "support/NotchApplication.h"
#include "support/WaitUntil.h"
#include "support/X11Session.h"

#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>

namespace vumo::app {
namespace {

using test::NotchApplication;
using test::waitUntil;
using test::X11Session;
using Desktop = X11Session::Desktop;

bool isBlack(QRgb p) {
    return qRed(p) < 24 && qGreen(p) < 24 && qBlue(p) < 24;
}

class NotchOnDesktop : public testing::TestWithParam<Desktop> {
protected:
    void launch(const QByteArray& settings = {}, const QProcessEnvironment& extra = {}) {
        ASSERT_TRUE(app.launch(settings, extra));
        centre = app.centre();
        ASSERT_TRUE(waitUntil([&] { return !notchWindows().empty(); })) << app.output().toStdString();
    }

    // The application's windows hanging from the top edge: the notch and, with a compositor, its glow.
    std::map<QString, QRect> notchWindows() {
        std::map<QString, QRect> found;
        for (const auto& [id, frame] : session.visibleWindows({"--class", "VumoNotch"})) {
            if (frame.top() == 0 && frame.left() < centre && frame.right() > centre) {
                found[id] = frame;
            }
        }
        return found;
    }

    bool isOpen() { return app.lastState() == QLatin1String("open"); }

    // Clicks the notch open and waits until the drawer has grown to its full size.
    void clickOpen() {
        session.click(centre, 4);
        ASSERT_TRUE(waitUntil([&] { return isOpen(); })) << app.output().toStdString();
        ASSERT_TRUE(waitUntil([&] { return drawn().height() > 150; }));
    }

    // The drawn outline's bounding rectangle, read from the screen: the lowest black pixel on the
    // centre line seen from below, and the outermost ones across a little above it (the views inside
    // the outline are not black; what lies around it, a window, the desktop or the glow, is not either).
    QRect drawn(const QString& shotName = QStringLiteral("notch-on-desktop")) {
        std::optional<QRect> settled;
        waitUntil([&] {
            const QImage shot = session.screenshot(shotName);
            int bottom = 400;
            while (bottom > 0 && !isBlack(shot.pixel(centre, bottom))) {
                --bottom;
            }
            const int y = std::max(0, bottom - 30);
            int left = 0;
            while (left < centre && !isBlack(shot.pixel(left, y))) {
                ++left;
            }
            int right = shot.width() - 1;
            while (right > centre && !isBlack(shot.pixel(right, y))) {
                --right;
            }
            const QRect now(QPoint(left, 0), QPoint(right, bottom));
            const bool same = settled == now;
            settled = now;
            return same;
        });
        return settled.value_or(QRect());
    }

    // Whether every notch window still hangs from the top edge, centred on the notch.
    bool anchored() {
        const auto windows = session.visibleWindows({"--class", "VumoNotch"});
        return std::all_of(windows.begin(), windows.end(),
                           [&](const auto& window) {
                               const QRect& frame = window.second;
                               return frame.top() != 0 || std::abs(frame.center().x() - centre) <= 1;
                           }) &&
               !notchWindows().empty();
    }

    // Keys as the window manager sees them: no application window of ours takes them in between.
    void press(const QString& keys) { session.run("/usr/bin/xdotool", {"key", keys}); }

    QString showDesktopKey() const {
        return GetParam() == Desktop::otherWindowManager ? QStringLiteral("ctrl+alt+d")
                                                         : QStringLiteral("super+d");
    }

    QString currentWorkspace() {
        return session.run("/usr/bin/xprop", {"-root", "_NET_CURRENT_DESKTOP"}).trimmed();
    }

    X11Session session{GetParam()};
    NotchApplication app;
    int centre = 0;
};

// The close key while the drawer holds the keyboard, an Alt-drag on the drawer, show-desktop and
// another workspace: the notch and its glow stay where they are, and the notch still opens.
TEST_P(NotchOnDesktop, TheWindowManagersBindingsLeaveTheNotchWhereItIs) {
    session.startClickRecorder(0, 0, 1512, 982);
    session.startKeyRecorder(100, 500, 300, 200);
    ASSERT_NO_FATAL_FAILURE(launch());
    const auto resting = notchWindows();
    ASSERT_NO_FATAL_FAILURE(clickOpen());
    const auto open = notchWindows();

    press(QStringLiteral("alt+F4"));
    const QRect drawer = drawn(QStringLiteral("drawer-after-close-key"));
    EXPECT_GT(drawer.height(), 150) << "the drawer is gone after the close key";
    EXPECT_EQ(notchWindows(), open);
    EXPECT_FALSE(session.run("/usr/bin/xdotool", {"search", "--name", "key-recorder"}).isEmpty())
        << "the close key closed the user's window";

    // Alt-drag from the drawer's background, beside its bottom edge, down to the middle of the screen.
    const QPoint from(drawer.left() + 30, drawer.bottom() - 6);
    session.run("/usr/bin/xdotool", {"keydown", "alt"});
    session.dragThrough(from, {QPoint(700, 600)}, {});
    session.run("/usr/bin/xdotool", {"mouseup", "1", "keyup", "alt"});
    EXPECT_TRUE(anchored()) << "the Alt-drag moved the drawer";
    session.click(700, 600);

    // Closed, it shows over a shown desktop and on another workspace.
    ASSERT_TRUE(waitUntil([&] { return app.lastState() == QLatin1String("closed"); }))
        << app.output().toStdString();
    ASSERT_TRUE(waitUntil([&] { return notchWindows() == resting; }));
    press(showDesktopKey());
    EXPECT_FALSE(waitUntil([&] { return notchWindows() != resting; }, 1000)) << "show-desktop hid the notch";
    press(showDesktopKey());
    const QString workspace = currentWorkspace();
    session.run("/usr/bin/xdotool", {"set_desktop", "1"});
    ASSERT_TRUE(waitUntil([&] { return currentWorkspace() != workspace; }));
    EXPECT_EQ(notchWindows(), resting) << "the notch is not on the other workspace";
    ASSERT_NO_FATAL_FAILURE(clickOpen());
}

// A close request or an unmap from another client, as a window manager or a tool sends them: the
// notch comes back by itself and still opens.
TEST_P(NotchOnDesktop, ANotchWindowClosedOrUnmappedByAnotherClientComesBack) {
    ASSERT_NO_FATAL_FAILURE(launch());
    const auto resting = notchWindows();
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_NE(x11, nullptr);
    xcb_connection_t* c = x11->connection();
    const auto atom = [c](const char* name) {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
        const xcb_atom_t atom = reply != nullptr ? reply->atom : XCB_ATOM_NONE;
        std::free(reply);
        return atom;
    };
    for (const auto& [id, frame] : resting) {
        xcb_client_message_event_t close{};
        close.response_type = XCB_CLIENT_MESSAGE;
        close.format = 32;
        close.window = id.toUInt();
        close.type = atom("WM_PROTOCOLS");
        close.data.data32[0] = atom("WM_DELETE_WINDOW");
        close.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(c, 0, close.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&close));
    }
    xcb_flush(c);
    EXPECT_FALSE(waitUntil([&] { return notchWindows() != resting; }, 1000)) << "a close request took it";
    for (const auto& [id, frame] : resting) {
        session.run("/usr/bin/xdotool", {"windowunmap", id});
    }
    EXPECT_TRUE(waitUntil([&] { return notchWindows() == resting; })) << "an unmapped notch stays gone";
    ASSERT_NO_FATAL_FAILURE(clickOpen());
}

// Clicks just outside the drawn drawer, below it, beside it and beyond its rounded bottom corners,
// reach the window there; each also closes the drawer.
TEST_P(NotchOnDesktop, ClicksAroundTheOpenDrawerReachTheWindowBelow) {
    session.startClickRecorder(0, 0, 1512, 982);
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(clickOpen());
    const QRect drawer = drawn(QStringLiteral("drawer-before-clicks-around"));
    const struct {
        const char* where;
        QPoint at;
    } rows[] = {
        {"20 px below", QPoint(centre, drawer.bottom() + 20)},
        {"25 px below", QPoint(centre + 100, drawer.bottom() + 25)},
        {"11 px left", QPoint(drawer.left() - 11, drawer.height() / 2)},
        {"11 px right", QPoint(drawer.right() + 11, drawer.height() / 2)},
        {"bottom left corner", QPoint(drawer.left() + 2, drawer.bottom() - 2)},
        {"bottom right corner", QPoint(drawer.right() - 2, drawer.bottom() - 2)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.where);
        if (!isOpen()) {
            // Once the drawer has shrunk back: a press and a release on either side of the shrink make
            // no click.
            ASSERT_TRUE(waitUntil([&] { return drawn().height() < 40; }));
            ASSERT_NO_FATAL_FAILURE(clickOpen());
        }
        session.click(row.at.x(), row.at.y());
        const QString click = QStringLiteral("%1,%2").arg(row.at.x()).arg(row.at.y());
        EXPECT_TRUE(waitUntil([&] { return session.recordedClicks().contains(click); }))
            << "the click at " << click.toStdString() << " went nowhere";
        EXPECT_TRUE(waitUntil([&] { return app.lastState() == QLatin1String("closed"); }));
    }
}

// Twenty wheel steps 50 ms apart over a long Tray row scroll the row and nothing else: the drawer
// stays open and no step reaches the desktop (whose wheel changes the workspace).
TEST_P(NotchOnDesktop, AFastWheelOverALongTrayRowKeepsTheDrawerOpen) {
    QTemporaryDir seed;
    for (int i = 0; i < 26; ++i) {
        QFile file(seed.filePath(QStringLiteral("file-%1.txt").arg(i, 2, 10, QLatin1Char('0'))));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("tray");
    }
    session.startClickRecorder(0, 0, 1512, 982);
    QProcessEnvironment switches;
    switches.insert("VUMO_SEED_TRAY", seed.path());
    switches.insert("VUMO_OPEN", "tray");
    ASSERT_NO_FATAL_FAILURE(launch({}, switches));
    ASSERT_TRUE(waitUntil([&] { return isOpen() && drawn().height() > 150; }));
    ASSERT_TRUE(waitUntil([&] { return NotchApplication::logged("seeded tray with 26 item(s)"); }))
        << NotchApplication::logText().toStdString();
    const QRect drawer = drawn(QStringLiteral("tray-row-before-wheel"));
    const QString workspace = currentWorkspace();
    // On the row of chips, which crosses the drawer's middle.
    session.moveMouse(centre, drawer.top() + drawer.height() / 2);
    for (const char* button : {"5", "4"}) {
        SCOPED_TRACE(button);
        session.run("/usr/bin/xdotool", {"click", "--repeat", "20", "--delay", "50", button});
        EXPECT_FALSE(waitUntil([&] { return !isOpen(); }, 1000)) << "the wheel closed the drawer";
        EXPECT_EQ(currentWorkspace(), workspace) << "wheel steps reached the desktop";
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, NotchOnDesktop,
                         testing::Values(Desktop::windowManager, Desktop::windowManagerAndCompositor,
                                         Desktop::otherWindowManager),
                         [](const testing::TestParamInfo<Desktop>& info) {
                             return info.param == Desktop::windowManager                ? "Openbox"
                                    : info.param == Desktop::windowManagerAndCompositor ? "OpenboxAndXcompmgr"
                                                                                        : "Xfwm4";
                         });

} // namespace
} // namespace vumo::app
