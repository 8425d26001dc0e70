// The settings window of the real executable on a private X server with a window manager: it
// opens centred from the notch's menu and comes forward again as the same window, opens on the pane
// the developer's switch names with its sidebar row in sight, changes pane on a sidebar click, and
// keeps its pane and size across closing (Ctrl+W) and its size across launches, while a saved frame
// it cannot use comes back centred and one too large for the screen, or hanging off it, opens wholly
// on it. Ctrl+H hides the focused window and Ctrl+Q quits from it; Ctrl+, and Ctrl+Q work in the
// Desk a click opened too, and Ctrl+, closes the notch's menu when it opens the settings over it.
#include "SettingsWindowOnScreen.h"
#include "support/NotchApplication.h"
#include "support/OcrText.h"
#include "support/WaitUntil.h"
#include "support/X11Session.h"

#include <QProcessEnvironment>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

namespace {

using vumo::test::findPhrase;
using vumo::test::NotchApplication;
using vumo::test::readFolded;
using vumo::test::waitUntil;
using vumo::test::X11Session;

constexpr QSize defaultSize(820, 560);
constexpr int sidebarWidth = 230;

class SettingsWindowOnX11 : public ::testing::Test {
protected:
    using Window = vumo::test::SettingsWindowOnScreen;

    // The shown settings windows.
    std::vector<Window> settingsWindows() { return Window::shown(session); }
    // The one shown settings window, once there is exactly one.
    std::optional<Window> shownWindow() { return Window::one(session); }

    // "Settings…" from the menu a right click on the notch pops up, found by its text. Right after
    // one of our windows loses the keyboard, Qt turns the application inactive once its 400 ms wait
    // for a new focus ends, and closes any menu open by then (after Ctrl+W or Ctrl+H here): a menu
    // that did not stay is asked for again.
    void chooseSettingsFromNotchMenu(const QString& shotName = "settings-notch-menu", int clicks = 3) {
        std::optional<QPoint> entry;
        for (int click = 0; click < clicks && !entry; ++click) {
            session.run("/usr/bin/xdotool", {"mousemove", QString::number(app.centre()), "4", "click", "3"});
            waitUntil(
                [&] {
                    entry = findPhrase(session.screenshot(shotName), QRect(app.centre() - 300, 0, 600, 300),
                                       "Settings");
                    return entry.has_value();
                },
                15000 / clicks);
        }
        ASSERT_TRUE(entry) << "no Settings… in the notch's menu\n" << app.output().toStdString();
        session.click(entry->x(), entry->y());
    }

    QRect screen() {
        const QStringList size = session.run("/usr/bin/xdotool", {"getdisplaygeometry"}).split(' ');
        return QRect(0, 0, size.value(0).toInt(), size.value(1).toInt());
    }

    QRect centred(QSize size) {
        QRect frame({}, size);
        frame.moveCenter(screen().center());
        return frame;
    }

    static QRect sidebarOf(const QRect& frame) {
        return {frame.topLeft(), QSize(sidebarWidth, frame.height())};
    }
    // The header's title and blurb, right of its tile.
    static QRect headerOf(const QRect& frame) {
        return {frame.x() + sidebarWidth + 100, frame.y() + 50, 450, 80};
    }

    // Waits until the header of the shown window reads `title`.
    ::testing::AssertionResult headerReads(const QString& title, const QString& shotName) {
        std::string read;
        const bool found = waitUntil([&] {
            const auto window = settingsWindows();
            if (window.size() != 1) {
                return false;
            }
            read = readFolded(session.screenshot(shotName), headerOf(window.front().content));
            return QString::fromStdString(read).startsWith(title.toLower());
        });
        return found ? ::testing::AssertionSuccess()
                     : ::testing::AssertionFailure() << "the header reads \"" << read << "\"";
    }

    // Whether the notch's own window, hanging from the top edge, holds the keyboard focus.
    bool notchHasKeyboard() {
        return session.keyboardIn({"--class", "VumoNotch"},
                                  [](const QRect& frame) { return frame.top() == 0; });
    }
    bool settingsHasKeyboard() { return session.keyboardIn({"--name", "VumoNotch Settings"}); }

    X11Session session;
    NotchApplication app;
};

TEST_F(SettingsWindowOnX11, TheNotchsMenuOpensOneCentredWindowThatKeepsItsPaneAndSizeAcrossClosing) {
    ASSERT_TRUE(app.launch());
    chooseSettingsFromNotchMenu();
    const auto opened = shownWindow();
    ASSERT_TRUE(opened) << app.output().toStdString();
    EXPECT_EQ(opened->content, centred(defaultSize));
    ASSERT_TRUE(headerReads("general", "settings-opened"));
    const std::string sidebar =
        readFolded(session.screenshot("settings-sidebar"), sidebarOf(opened->content));
    // The rows above the fold; the ui tests read the rest.
    for (const char* row :
         {"search settings", "general", "notch buddy", "reminders", "notifications", "battery",
          "connectivity", "live activities", "now playing", "file tray", "idle"}) {
        EXPECT_NE(sidebar.find(row), std::string::npos) << row << " in: " << sidebar;
    }

    // Again: the same window comes forward, and no second one opens.
    chooseSettingsFromNotchMenu();
    QThread::msleep(500);
    const auto again = settingsWindows();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again.front().id, opened->id);

    // A click on a row shows its pane.
    const QImage shot = session.screenshot("settings-rows");
    const auto battery = findPhrase(shot, sidebarOf(opened->content), "Battery");
    ASSERT_TRUE(battery);
    session.click(battery->x(), battery->y());
    EXPECT_TRUE(headerReads("battery", "settings-battery"));

    // Resized, closed with Ctrl+W and opened again: the same pane at the same size and place.
    session.run("/usr/bin/xdotool", {"windowsize", opened->id, "1000", "700"});
    EXPECT_TRUE(waitUntil([&] {
        const auto windows = settingsWindows();
        return windows.size() == 1 && windows.front().content.size() == QSize(1000, 700);
    }));
    const QRect resized = settingsWindows().front().content;
    session.click(resized.x() + 500, resized.y() + 400);
    session.run("/usr/bin/xdotool", {"key", "ctrl+w"});
    EXPECT_TRUE(waitUntil([&] { return settingsWindows().empty(); })) << "Ctrl+W closes the window";

    chooseSettingsFromNotchMenu();
    const auto reopened = shownWindow();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->content, resized);
    EXPECT_TRUE(headerReads("battery", "settings-reopened"));

    // The next launch opens at the size the window had.
    app.quit();
    ASSERT_TRUE(app.start());
    chooseSettingsFromNotchMenu();
    const auto relaunched = shownWindow();
    ASSERT_TRUE(relaunched) << app.output().toStdString();
    EXPECT_EQ(relaunched->content, resized);
}

TEST_F(SettingsWindowOnX11, TheDevelopersSwitchOpensItsPaneAndAFrameThatCannotBeUsedComesBackCentred) {
    const struct {
        const char* pane;
        QByteArray members;
        const char* header;
    } rows[] = {
        {"calendar", "", "calendar"},
        // No sidebar row shows it, yet it opens.
        {"mirroredActivity", "", "iphone activities"},
        {"no such pane", R"("VumoSettings.frame": [5000, 100, 900, 600])", "general"},
        {"sound", R"("VumoSettings.frame": "200 100 900 600")", "sound"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.pane);
        QProcessEnvironment environment;
        environment.insert("VUMO_SETTINGS", row.pane);
        ASSERT_TRUE(app.launch(row.members, environment));
        const auto opened = shownWindow();
        ASSERT_TRUE(opened) << app.output().toStdString();
        EXPECT_EQ(opened->content, centred(defaultSize));
        EXPECT_TRUE(headerReads(row.header, QStringLiteral("settings-switch-%1").arg(row.header)));
        app.quit();
    }
}

// A pane far down the sidebar opens with the sidebar scrolled to its row, shown whole: its highlight
// (lighter than the sidebar, and than a row under the pointer) as tall as a row, in the window.
TEST_F(SettingsWindowOnX11, APaneFarDownTheSidebarOpensWithItsRowWhollyInSight) {
    constexpr int rowHeight = 38;
    QProcessEnvironment environment;
    environment.insert("VUMO_SETTINGS", "about");
    ASSERT_TRUE(app.launch({}, environment));
    const auto opened = shownWindow();
    ASSERT_TRUE(opened) << app.output().toStdString();
    EXPECT_EQ(opened->content.size(), defaultSize);
    ASSERT_TRUE(headerReads("about", "settings-about"));

    const QImage shot = session.screenshot("settings-about-sidebar");
    // Right of the row's title, where only the highlight is drawn; below the search field.
    const int x = opened->content.x() + sidebarWidth - 30;
    int top = -1;
    int bottom = -1;
    for (int y = opened->content.top() + 60; y <= opened->content.bottom(); ++y) {
        if (const int grey = qGray(shot.pixel(x, y)); grey >= 36 && grey <= 50) {
            top = top < 0 ? y : top;
            bottom = y;
        }
    }
    ASSERT_GE(top, 0) << "no highlighted row";
    EXPECT_EQ(bottom - top + 1, rowHeight) << "rows " << top << " to " << bottom;
    EXPECT_LE(bottom, opened->content.bottom());
    const std::string row = readFolded(shot, QRect(opened->content.x(), top, sidebarWidth, bottom - top + 1));
    EXPECT_NE(row.find("about"), std::string::npos) << row;
}

// Wholly on the screen counts the window manager's title bar and border: the window's corner and
// its decoration's are not the same.
TEST_F(SettingsWindowOnX11, ASavedFrameTooLargeOrHangingOffTheScreenOpensWhollyOnIt) {
    const QRect whole = screen();
    const struct {
        const char* what;
        QRect saved;
        // Otherwise it keeps its size in the bottom right corner.
        bool fillsTheScreen;
    } rows[] = {
        {"larger than any screen", QRect(100, 100, 30000, 20000), true},
        {"hanging off the bottom right corner",
         QRect(whole.right() - 11, whole.bottom() - 11, defaultSize.width(), defaultSize.height()), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const QByteArray members = QStringLiteral(R"("VumoSettings.frame": [%1, %2, %3, %4])")
                                       .arg(row.saved.x())
                                       .arg(row.saved.y())
                                       .arg(row.saved.width())
                                       .arg(row.saved.height())
                                       .toUtf8();
        QProcessEnvironment environment;
        environment.insert("VUMO_SETTINGS", "general");
        ASSERT_TRUE(app.launch(members, environment));
        ASSERT_TRUE(shownWindow()) << app.output().toStdString();
        // The window manager states its decoration once it has framed the window, and the window
        // then moves onto the screen.
        std::optional<Window> opened;
        const bool whollyOn = waitUntil([&] {
            opened = shownWindow();
            return opened && opened->frame.bottomRight() == whole.bottomRight() &&
                   whole.contains(opened->frame);
        });
        ASSERT_TRUE(opened);
        EXPECT_TRUE(whollyOn) << "frame " << opened->frame.x() << "," << opened->frame.y() << " "
                              << opened->frame.width() << "x" << opened->frame.height();
        if (row.fillsTheScreen) {
            EXPECT_EQ(opened->frame, whole);
        } else {
            EXPECT_EQ(opened->content.size(), defaultSize);
        }
        EXPECT_TRUE(headerReads("general", QStringLiteral("settings-fitted-%1").arg(row.saved.x())));
        app.quit();
    }
}

TEST_F(SettingsWindowOnX11, CtrlHHidesTheFocusedWindowAndCtrlQQuitsFromIt) {
    QProcessEnvironment environment;
    environment.insert("VUMO_SETTINGS", "general");
    ASSERT_TRUE(app.launch({}, environment));
    const auto opened = shownWindow();
    ASSERT_TRUE(opened) << app.output().toStdString();
    session.click(opened->content.x() + 500, opened->content.y() + 400);
    session.run("/usr/bin/xdotool", {"key", "ctrl+h"});
    EXPECT_TRUE(waitUntil([&] { return settingsWindows().empty(); })) << "Ctrl+H hides the window";
    EXPECT_EQ(app.process().state(), QProcess::Running);

    chooseSettingsFromNotchMenu("settings-notch-menu-after-hiding");
    const auto again = shownWindow();
    ASSERT_TRUE(again);
    session.click(again->content.x() + 500, again->content.y() + 400);
    session.run("/usr/bin/xdotool", {"key", "ctrl+q"});
    EXPECT_TRUE(app.process().waitForFinished(5000)) << "Ctrl+Q quits";
    EXPECT_EQ(app.process().exitStatus(), QProcess::NormalExit);
}

// The notch's windows are no window manager's: the Desk a click opens takes the keyboard itself.
TEST_F(SettingsWindowOnX11, CtrlCommaAndCtrlQWorkInTheDeskAClickOpened) {
    ASSERT_TRUE(app.launch());
    const auto openDesk = [&] {
        session.click(app.centre(), 4);
        return waitUntil([&] { return app.lastState() == "open"; });
    };
    ASSERT_TRUE(openDesk()) << app.lastState().toStdString();
    session.run("/usr/bin/xdotool", {"key", "ctrl+comma"});
    const auto opened = shownWindow();
    ASSERT_TRUE(opened) << "Ctrl+, in the Desk opens the settings";
    EXPECT_TRUE(headerReads("general", "settings-from-desk"));

    // The settings window, which took the keyboard, closes; a click in the Desk takes the keyboard
    // back and Escape closes it, and a click opens it again with the keyboard.
    session.run("/usr/bin/xdotool", {"key", "ctrl+w"});
    ASSERT_TRUE(waitUntil([&] { return settingsWindows().empty(); }));
    if (app.lastState() == "open") {
        session.click(app.centre() - 250, 20);
        ASSERT_TRUE(waitUntil([&] { return notchHasKeyboard(); }));
        session.run("/usr/bin/xdotool", {"key", "Escape"});
        ASSERT_TRUE(waitUntil([&] { return app.lastState() != "open"; })) << app.lastState().toStdString();
    }
    ASSERT_TRUE(openDesk()) << app.lastState().toStdString();
    session.run("/usr/bin/xdotool", {"key", "ctrl+q"});
    EXPECT_TRUE(app.process().waitForFinished(15000)) << "Ctrl+Q in the Desk quits";
    EXPECT_EQ(app.process().exitStatus(), QProcess::NormalExit);
}

// A click that opens the Desk, or lands in it while it is open, takes the keyboard from whichever
// window has it, the settings window included; what is typed next reaches the notch, none of it the
// user's editor.
TEST_F(SettingsWindowOnX11, AClickOpeningOrInsideTheDeskTakesTheKeyboardFromAnyWindow) {
    session.startKeyRecorder(1000, 650, 400, 250);
    ASSERT_TRUE(app.launch());
    const auto clickOpen = [&] {
        session.click(app.centre(), 4);
        return waitUntil([&] { return app.lastState() == "open"; });
    };
    ASSERT_TRUE(clickOpen()) << app.lastState().toStdString();
    ASSERT_TRUE(waitUntil([&] { return notchHasKeyboard(); }));

    // The settings window takes the keyboard and keeps it under a click; a click on the notch then
    // takes it back, and the Desk shows.
    session.run("/usr/bin/xdotool", {"key", "ctrl+comma"});
    const auto opened = shownWindow();
    ASSERT_TRUE(opened);
    session.click(opened->content.x() + 500, opened->content.y() + 400);
    ASSERT_TRUE(waitUntil([&] { return settingsHasKeyboard(); }));
    if (app.lastState() == "open") {
        session.click(app.centre() - 250, 20);
    } else {
        ASSERT_TRUE(clickOpen()) << app.lastState().toStdString();
    }
    EXPECT_TRUE(waitUntil([&] { return notchHasKeyboard(); }))
        << session.run("/usr/bin/xdotool", {"getwindowfocus", "getwindowname"}).toStdString();

    // Settings again from the open Desk, closed with Ctrl+W: the keyboard goes back to the editor, and
    // a click inside the Desk, still open, takes it.
    session.run("/usr/bin/xdotool", {"key", "ctrl+comma"});
    ASSERT_TRUE(waitUntil([&] { return settingsHasKeyboard(); }));
    session.run("/usr/bin/xdotool", {"key", "ctrl+w"});
    ASSERT_TRUE(waitUntil([&] { return settingsWindows().empty(); }));
    if (!session.keyRecorderHasFocus()) {
        session.run("/usr/bin/xdotool", {"search", "--name", "key-recorder", "windowactivate", "--sync"});
    }
    ASSERT_TRUE(waitUntil([&] { return session.keyRecorderHasFocus(); }));
    ASSERT_EQ(app.lastState(), "open");
    session.click(app.centre() - 250, 20);
    EXPECT_TRUE(waitUntil([&] { return notchHasKeyboard(); }))
        << session.run("/usr/bin/xdotool", {"getwindowfocus", "getwindowname"}).toStdString();
    session.run("/usr/bin/xdotool", {"type", "--delay", "20", "xyz"});
    QThread::msleep(300);
    EXPECT_TRUE(session.recordedKeys().isEmpty()) << session.recordedKeys().join(' ').toStdString();
}

// The menu a right click on the notch pops up takes the keyboard; Ctrl+, there opens the settings and
// closes the menu, as choosing its "Settings…" would.
TEST_F(SettingsWindowOnX11, CtrlCommaOverTheNotchsMenuOpensTheSettingsAndClosesTheMenu) {
    ASSERT_TRUE(app.launch());
    // Our shown menus: the windows that bypass the window manager, as a menu does, other than the
    // notch's own tool windows.
    const auto menusShown = [&] {
        int menus = 0;
        for (const auto& [id, frame] : session.visibleWindows({"--class", "VumoNotch"})) {
            const bool bypasses = vumo::test::runTool("/usr/bin/xwininfo", {"-id", id})
                                      .output.contains("Override Redirect State: yes");
            const bool tool = vumo::test::runTool("/usr/bin/xprop", {"-id", id, "_NET_WM_WINDOW_TYPE"})
                                  .output.contains("_NET_WM_WINDOW_TYPE_UTILITY");
            menus += bypasses && !tool;
        }
        return menus;
    };
    session.run("/usr/bin/xdotool", {"mousemove", QString::number(app.centre()), "4", "click", "3"});
    ASSERT_TRUE(waitUntil([&] { return menusShown() == 1; })) << app.output().toStdString();
    session.run("/usr/bin/xdotool", {"key", "ctrl+comma"});
    ASSERT_TRUE(shownWindow()) << "Ctrl+, over the menu opens the settings";
    EXPECT_TRUE(waitUntil([&] { return menusShown() == 0; })) << "the menu stays over the settings";
    EXPECT_TRUE(headerReads("general", "settings-over-menu"));
}

} // namespace
