/*
 * Runs the notch surface and the buddy hanging from it on a real X server, and judges them by
 * geometry, stacking, X properties and screenshot pixels. A white window that records clicks lies
 * underneath, so a pixel that is not white counts as drawing and a click recorded there has passed
 * through the buddy. Each test first calls start(), which builds factory, controller, drag arming
 * and buddies in that order, since the later ones are handed the earlier; TearDown() releases them
 * in reverse. What depends on the X server or on drawing is polled for instead of read once. Every
 * test runs both with and without a compositing manager.
 */
#include "VumoNotch/desk/fake/FakeServiceBackends.h"
#include "support/WaitUntil.h"
#include "support/X11Session.h"
#include "support/X11Stacking.h"

#include "VumoKit/fake/FixedReduceMotion.h"
#include "VumoKit/settings/SettingsStore.h"
#include "VumoKit/settings/fake/InMemoryPreferencesDomain.h"
#include "VumoKit/support/ClockSource.h"
#include "VumoNotch/core/artwork/ArtworkCache.h"
#include "VumoNotch/core/buddy/BuddyDirector.h"
#include "VumoNotch/core/buddy/NotchBuddies.h"
#include "VumoNotch/core/buddy/fake/ManualBuddyDirector.h"
#include "VumoNotch/core/surface/NotchDragArming.h"
#include "VumoNotch/core/surface/NotchWindowController.h"
#include "VumoNotch/window/X11BuddyWindow.h"
#include "VumoNotch/window/X11MenuBarVisibility.h"
#include "VumoNotch/window/X11NotchPanelFactory.h"
#include "VumoPlatform/haptics/linux/NoHapticFeedback.h"
#include "VumoPlatform/input/linux/X11GlobalClickMonitor.h"
#include "VumoPlatform/runtime/QtScheduler.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"
#include "VumoPlatform/screens/linux/QtScreenSource.h"
#include "VumoServices/profile/BuildProfile.h"
#include "VumoUI/activity/ActivityMetrics.h"
#include "VumoUI/text/FontTextMeasurer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace vumo::app {
namespace {

using test::waitUntil;
using test::X11Session;

// All three channels must be at least 246, so a light grey such as 240, 240, 240 already counts as
// ink.
bool isWhite(QRgb p) {
    return qRed(p) > 245 && qGreen(p) > 245 && qBlue(p) > 245;
}
// Red must exceed 208 while green and blue stay below 64. White has full red too, and is turned
// down by its green and blue.
bool isRed(QRgb p) {
    return qRed(p) > 0xD0 && qGreen(p) < 0x40 && qBlue(p) < 0x40;
}

// Pixels of `area` on the screen that are not the white of the window below.
int inkIn(const QImage& shot, const QRect& area) {
    int ink = 0;
    // Clipping keeps pixel() inside the image. An area wholly off the screen becomes an empty
    // rectangle, both loops run zero times and the result is 0.
    const QRect visible = area.intersected(shot.rect());
    // QRect's bottom() and right() name the last row and column inside the rectangle, hence the <=
    // in both loops.
    for (int y = visible.top(); y <= visible.bottom(); ++y) {
        for (int x = visible.left(); x <= visible.right(); ++x) {
            ink += isWhite(shot.pixel(x, y)) ? 0 : 1;
        }
    }
    return ink;
}

// The notch surface with its buddies on the test's X server: the real controller and window layer
// over a white window that records clicks and covers the screen. The parameter says whether a
// compositing manager runs.
class BuddyWindows : public testing::TestWithParam<bool>, public FakeServiceBackends {
protected:
    void SetUp() override {
        session.startClickRecorder(0, 0, 1512, 982);
        if (GetParam()) {
            // A fatal failure in SetUp() keeps the test body from running, so no test goes on
            // without the compositor its variant is named after.
            ASSERT_TRUE(session.startCompositor());
        }
        // Switched on before start() hands the settings to NotchBuddies, so the buddies find the
        // setting on from the beginning.
        settings.setBuddyEnabled(true);
    }

    // Goes through the reverse of the order in start(), because the buddies were handed the
    // arming, the controller and the factory, and the controller was handed the factory. reset()
    // on an empty pointer does nothing, so this also holds when SetUp() failed and start() never
    // ran.
    void TearDown() override {
        buddies.reset();
        arming.reset();
        controller.reset();
        factory.reset();
    }

    void start(bool outlined) {
        factory = std::make_unique<X11NotchPanelFactory>(clock, reduceMotion, artworkCache, outlined);
        factory->setRudaScreens(
            {.actions = {notifications, clock, hub}, .widgetKinds = {}, .trayShelf = {}, .mediaCard = {}});
        const NotchModelEnvironment context{settings, clock, scheduler, haptics, metrics, profile};
        controller = std::make_unique<NotchWindowController>(
            context,
            NotchDropEnvironment{hub.trayStore(), hub.pipelineRunner(), pasteboard, dataFolder.path()},
            screens, *factory, clicks, [] { return std::string(); });
        arming = std::make_unique<NotchDragArming>(*controller);
        buddies = std::make_unique<NotchBuddies>(*controller, *arming, settings, *factory, menuBars);
        // buddy() and notch() both take the first display, so with exactly one display they speak
        // of the same pair of windows.
        ASSERT_EQ(controller->displays().size(), 1u);
        ASSERT_NE(buddy(), nullptr);
        ASSERT_TRUE(waitUntil([&] { return buddy()->isExposed(); }));
    }

    // Looks the window up on each call instead of keeping a pointer. The cast gives null when
    // there is no window or it is of another type; start() checks for that once, and the tests
    // then use the result directly.
    X11BuddyWindow* buddy() {
        return dynamic_cast<X11BuddyWindow*>(buddies->window(controller->displays().front()));
    }
    const QWindow* notch() { return controller->panel(controller->displays().front())->window().qtWindow(); }

    // Takes screenshots until the probe holds for one, for up to five seconds; the last one stays in
    // x11-shots/<name>-<variant>.png.
    bool screenshotShows(const QString& name, const std::function<bool(const QImage&)>& probe) {
        // The suffix keeps the two variants of a test from overwriting each other's picture.
        const QString file = name + (GetParam() ? "-composited" : "-plain");
        return waitUntil([&] { return probe(session.screenshot(file)); });
    }

    // Declared first, so the session is set up before the members below and goes away after them.
    X11Session session;
    kit::SystemClock clock;
    platform::QtScheduler scheduler;
    platform::NoHapticFeedback haptics;
    ui::FontTextMeasurer measurer;
    ui::ActivityMetrics metrics{measurer};
    services::BuildProfile profile{false};
    kit::FixedReduceMotion reduceMotion{true};
    platform::ThreadSerialQueue artworkQueue{"artwork"};
    ArtworkCache artworkCache{artworkQueue};
    platform::QtScreenSource screens{QDBusConnection::systemBus()};
    platform::X11GlobalClickMonitor clicks;
    kit::InMemoryPreferencesDomain defaults;
    kit::SettingsStore settings{defaults};
    X11MenuBarVisibility menuBars;
    QTemporaryDir dataFolder;
    // Is handed the settings, clock, scheduler and data folder, so all four have to be declared
    // above it.
    RudaHub hub{hubEnvironment(settings, clock, scheduler, dataFolder.path())};
    std::unique_ptr<X11NotchPanelFactory> factory;
    std::unique_ptr<NotchWindowController> controller;
    std::unique_ptr<NotchDragArming> arming;
    std::unique_ptr<NotchBuddies> buddies;
};

// Follows one buddy through its whole life on screen: its place at rest, its stacking and window
// properties, its pixels, a click through it, and then hiding and coming back as the window below
// enters and leaves full screen.
TEST_P(BuddyWindows, HangsJustBelowTheRestingNotchAndHidesForAFullScreenWindow) {
    start(false);
    const QRect frame = buddy()->geometry();
    EXPECT_EQ(frame.size(), QSize(132, 132));
    // Tied near the right end of the notch, its top reaching up into the notch.
    const QRect notchFrame = notch()->geometry();
    EXPECT_GT(frame.center().x(), notchFrame.center().x());
    EXPECT_LT(frame.top(), notchFrame.bottom());

    // Nothing stacks between the two, or between a window manager's frames around them.
    EXPECT_TRUE(waitUntil([&] {
        // The notch's place must be exactly one less than the buddy's, for example 7 when the
        // buddy is at 8. While either window has no place yet, the comparison fails and the
        // polling goes on.
        const std::optional<int> buddyAt = test::stackingPlace(buddy()->winId());
        return buddyAt && test::stackingPlace(notch()->winId()) == *buddyAt - 1;
    }));
    // Unmanaged, as the notch is: no window manager moves, hides or frames it, on any workspace.
    const QString id = QString::number(buddy()->winId());
    const QString info = session.run("/usr/bin/xwininfo", {"-id", id});
    EXPECT_TRUE(info.contains("Override Redirect State: yes")) << info.toStdString();
    const QString hints = session.run("/usr/bin/xprop", {"-id", id, "WM_HINTS"});
    EXPECT_TRUE(hints.contains("accepts input or input focus: False")) << hints.toStdString();

    // The character is drawn below the notch; around it the white window below shows, composited or
    // cut out.
    const QRect belowNotch(frame.left(), notchFrame.bottom() + 1, frame.width(),
                           frame.bottom() - notchFrame.bottom());
    // More than 200 pixels of ink prove that something is drawn, and the two white bottom corners
    // prove that the window is not an opaque box. The area starts one row below the notch: with
    // bottoms at 31 and 131 it covers the 100 rows from 32 to 131.
    EXPECT_TRUE(screenshotShows("buddy", [&](const QImage& shot) {
        return inkIn(shot, belowNotch) > 200 && isWhite(shot.pixel(frame.left() + 1, frame.bottom() - 1)) &&
               isWhite(shot.pixel(frame.right() - 1, frame.bottom() - 1));
    }));

    // Clicks pass through the buddy to the window below.
    session.click(frame.left() + 4, frame.bottom() - 4);
    // The recording window starts at 0,0, so a position on the screen and one inside that window
    // are the same numbers.
    EXPECT_TRUE(waitUntil([&] {
        return session.recordedClicks().contains(
            QStringLiteral("%1,%2").arg(frame.left() + 4).arg(frame.bottom() - 4));
    }));

    // The window below goes full-screen and becomes the active one, as a window manager marks them.
    const QString below =
        session.run("/usr/bin/xdotool", {"search", "--onlyvisible", "--name", "click-recorder"}).trimmed();
    // The format 32a stores the value as an atom, which is how window states are kept; the active
    // window below is a window id and takes 32x.
    session.run("/usr/bin/xprop", {"-id", below, "-f", "_NET_WM_STATE", "32a", "-set", "_NET_WM_STATE",
                                   "_NET_WM_STATE_FULLSCREEN"});
    session.run("/usr/bin/xprop",
                {"-root", "-f", "_NET_ACTIVE_WINDOW", "32x", "-set", "_NET_ACTIVE_WINDOW", below});
    // Each try calls refresh() again, so the test does not hang on the very first look already
    // seeing the changed properties.
    EXPECT_TRUE(waitUntil([&] {
        buddies->refresh();
        return !buddy()->isVisible();
    }));
    // Checks the pixels as well as the visibility flag: not one pixel of the buddy may remain
    // below the notch.
    EXPECT_TRUE(screenshotShows("buddy-full-screen",
                                [&](const QImage& shot) { return inkIn(shot, belowNotch) == 0; }));

    // Only the full-screen state is taken back here. The window is still marked active, so the
    // buddy returns because of the state alone.
    session.run("/usr/bin/xprop", {"-id", below, "-remove", "_NET_WM_STATE"});
    EXPECT_TRUE(waitUntil([&] {
        buddies->refresh();
        return buddy()->isVisible();
    }));
    // This property sits on the root window, which outlives the windows of the test, so it is
    // removed by hand.
    session.run("/usr/bin/xprop", {"-root", "-remove", "_NET_ACTIVE_WINDOW"});
}

TEST_P(BuddyWindows, TheDebugSwitchOutlinesTheDrawing) {
    start(true);
    const QRect frame = buddy()->geometry();
    // Red on the left, right and bottom edges with white three pixels inside the corner means a
    // thin outline and not a filled box.
    EXPECT_TRUE(screenshotShows("buddy-outlined", [&](const QImage& shot) {
        const int middle = frame.center().y();
        return isRed(shot.pixel(frame.left(), middle)) && isRed(shot.pixel(frame.right(), middle)) &&
               isRed(shot.pixel(frame.center().x() - 30, frame.bottom())) &&
               isWhite(shot.pixel(frame.left() + 3, frame.bottom() - 3));
    }));
}

TEST_P(BuddyWindows, ASignGrowsTheWindowAndHangsBelowTheCharacter) {
    start(false);
    const QRect small = buddy()->geometry();
    // The buddies keep a pointer to this local object, so it has to stay alive until
    // setDirector(nullptr) at the end of the test.
    ManualBuddyDirector director;
    buddies->setDirector(&director);
    director.set(kit::BuddyMood::idle, kit::BuddyNudge{"drop.fill", "Drink some water", 6});
    // Read without polling: the window must have its new size by the time set() returns. It goes
    // from 132 by 132 to 236 by 208 with the same top, so the 76 extra rows all lie below.
    const QRect large = buddy()->geometry();
    EXPECT_EQ(large.size(), QSize(236, 208));
    EXPECT_EQ(large.top(), small.top());
    // Below where the character hangs: a dark sign across most of the window, with light text on it.
    const QRect signArea(large.left(), small.bottom() - 40, large.width(),
                         large.bottom() - small.bottom() + 40);
    EXPECT_TRUE(screenshotShows("buddy-sign", [&](const QImage& shot) {
        int text = 0;
        for (int y = signArea.top(); y <= std::min(signArea.bottom(), shot.height() - 1); ++y) {
            // The first and last pixels of the row that are not white, or -1 for both when the
            // whole row is white.
            int first = -1;
            int last = -1;
            for (int x = signArea.left(); x <= signArea.right(); ++x) {
                if (!isWhite(shot.pixel(x, y))) {
                    first = first < 0 ? x : first;
                    last = x;
                }
            }
            // Only a row whose ink spans more than 120 pixels counts as part of the sign. With ink
            // from 40 to 200 the span is 160, and the light pixels between those ends are counted
            // as text; a white row has a span of 0 and is skipped. The white beside the sign lies
            // outside the span and so never passes for text.
            for (int x = first; last - first > 120 && x <= last; ++x) {
                text += qGray(shot.pixel(x, y)) > 150 ? 1 : 0;
            }
        }
        return text > 20;
    }));
    // Detaches the director before it goes out of scope; without it the sign goes and the window
    // shrinks back to its first frame.
    buddies->setDirector(nullptr);
    EXPECT_EQ(buddy()->geometry(), small);
}

// Bool() supplies false and true, and the function turns them into readable test name endings.
INSTANTIATE_TEST_SUITE_P(Compositing, BuddyWindows, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "WithCompositor" : "WithoutCompositor";
                         });

} // namespace
} // namespace vumo::app
