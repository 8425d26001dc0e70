/*
 * Checks when the buddy window beside a notch is shown, where it hangs and when it is redrawn. The
 * first tests drive BuddyPanels by hand, one refresh at a time, against a window that records its
 * frames, calls and drawings. The later ones put NotchBuddies on top of a real window controller
 * with fake screens and drags, and check that changes of state, director, drag and screen list
 * reach the right windows without a refresh being asked for. Settings and the manual director
 * decide what is drawn, and the state of the notch decides whether it shows.
 */
#include "NotchSurfaceFixture.h"

#include "VumoKit/ActivitySamples.h"

#include "VumoNotch/core/buddy/BuddyDirector.h"
#include "VumoNotch/core/buddy/BuddyPanels.h"
#include "VumoNotch/core/buddy/MenuBarVisibility.h"
#include "VumoNotch/core/buddy/NotchBuddies.h"
#include "VumoNotch/core/buddy/fake/FakeBuddyFactory.h"
#include "VumoNotch/core/buddy/fake/ManualBuddyDirector.h"
#include "VumoNotch/core/surface/NotchDragArming.h"
#include "VumoNotch/core/surface/NotchWindowController.h"
#include "VumoNotch/core/surface/fake/FakePanelFactory.h"
#include "VumoPlatform/input/fake/FakeDragMonitor.h"
#include "VumoPlatform/input/fake/FakeGlobalClickMonitor.h"
#include "VumoPlatform/screens/fake/FakeScreenSource.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

using namespace vumo;
using namespace vumo::app;
using kit::NotchEvent;

namespace {

// Screens that something full-screen covers; every other screen shows its top bar.
struct CoveredScreens final : MenuBarVisibility {
    bool menuBarShows(const kit::Rect& screenFrame) const override {
        // A screen counts as covered only if its frame is equal to a listed one, so tests must
        // list the exact frame.
        return std::find(covered.begin(), covered.end(), screenFrame) == covered.end();
    }
    std::vector<kit::Rect> covered;
};

using ManualDirector = ManualBuddyDirector;

const kit::BuddyNudge waterSign{"drop.fill", "Drink some water", 6};

enum class Notch { closed, open, pill };

// Expects a model that is still closed. The check at the end makes sure the event really changed
// the state, since a row would otherwise test a resting notch under the wrong name. A failing
// ASSERT in here leaves this helper but not the test that called it.
void bring(NotchViewModel& model, Notch notch) {
    switch (notch) {
    case Notch::closed:
        break;
    case Notch::open:
        model.send(NotchEvent::click());
        break;
    case Notch::pill:
        model.send(NotchEvent::activityArrived(
            kit::samplePayload("volume", kit::ActivityKind::sound, kit::ActivityPriority::interrupt)));
        break;
    }
    ASSERT_EQ(model.state().isResting(), notch == Notch::closed) << model.stateName().toStdString();
}

struct BuddyPanelsTest : NotchSurfaceFixture {
    // One refresh of the display's buddy; its window.
    RecordingBuddyWindow& refresh(BuddyPanels& buddies, NotchViewModel& model, bool dragArmed = false) {
        buddies.refresh(1, model, panel->window(), {&director, dragArmed});
        // The window made last belongs to the buddies being refreshed as long as a test works with
        // one BuddyPanels at a time and on this one display.
        return *buddyFactory.windows.back();
    }

    FakeBuddyFactory buddyFactory;
    CoveredScreens menuBars;
    ManualDirector director;
};

// The buddy needs a reason to show, either the setting or a sign from the director, and nothing in
// its way: an open notch, a pill, an armed drag or a covered screen each hide it. A sign overrides
// the switched-off setting but none of those four.
TEST_F(BuddyPanelsTest, ShowsOnlyOnARestingNotchOfAScreenWithItsTopBar) {
    struct Row {
        const char* name;
        bool enabled;
        bool sign;
        Notch notch;
        bool dragArmed;
        bool coveredHere;
        bool coveredElsewhere;
        bool shown;
    };
    const Row rows[] = {
        {"off", false, false, Notch::closed, false, false, false, false},
        {"on", true, false, Notch::closed, false, false, false, true},
        {"off with a sign", false, true, Notch::closed, false, false, false, true},
        {"on, open", true, false, Notch::open, false, false, false, false},
        {"off with a sign, open", false, true, Notch::open, false, false, false, false},
        {"on, a pill", true, false, Notch::pill, false, false, false, false},
        {"on, a drag armed", true, false, Notch::closed, true, false, false, false},
        {"off with a sign, a drag armed", false, true, Notch::closed, true, false, false, false},
        {"on, full-screen here", true, false, Notch::closed, false, true, false, false},
        {"off with a sign, full-screen here", false, true, Notch::closed, false, true, false, false},
        {"on, full-screen on another screen", true, false, Notch::closed, false, false, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        settings.setBuddyEnabled(row.enabled);
        director.set(kit::BuddyMood::idle, row.sign ? std::optional(waterSign) : std::nullopt);
        menuBars.covered.clear();
        if (row.coveredHere) {
            menuBars.covered.push_back(notchedScreen().screenFrame);
        }
        if (row.coveredElsewhere) {
            // This frame lies to the right of the screen under test, so covering it must not hide
            // the buddy here.
            menuBars.covered.push_back({{1512, 0}, {1920, 1080}});
        }
        auto model = makeModel();
        bring(*model, row.notch);
        // New buddies for each row bring a new window, so calls and visibility recorded in an
        // earlier row do not count.
        BuddyPanels buddies(settings, buddyFactory, menuBars);

        const RecordingBuddyWindow& window = refresh(buddies, *model, row.dragArmed);
        // The answer of visible() and the state of the window are compared separately, because
        // they must agree after a refresh.
        EXPECT_EQ(buddies.visible(*model, {&director, row.dragArmed}), row.shown);
        EXPECT_EQ(window.visible, row.shown);
        if (row.shown) {
            // A sign needs room, so the window grows from 132 by 132 to 236 by 208.
            EXPECT_EQ(window.frame.size, row.sign ? (kit::Size{236, 208}) : (kit::Size{132, 132}));
            EXPECT_EQ(window.below, &panel->window());
            EXPECT_EQ(window.calls.back(), "orderFront");
        }
    }
}

// The window is centred on its tie point and then pushed back onto the screen, and anchorX moves
// along so that the line still meets the same point. In the middle, 690 + 66 = 756 is half of
// 1512. Near the left edge the point is 36, so the window would start at 36 - 66 = -30; it is held
// at 0 and anchorX becomes 36. On the second screen 3196 + 236 = 3432 is the right edge, and 3196
// + 210 = 3406 is the point.
TEST_F(BuddyPanelsTest, HangsFromItsTiePointAndStaysOnTheScreen) {
    struct Row {
        const char* name;
        kit::NotchBuddySide side;
        kit::Rect screen;
        double notchX;
        bool sign;
        kit::Rect frame;
        double anchorX;
    };
    const kit::Rect mainScreen{{0, 0}, {1512, 982}};
    const kit::Rect sideScreen{{1512, 0}, {1920, 1080}};
    // With y growing upwards, the window's top stays 22 below the top of the screen whatever its
    // size: 828 + 132 = 960 on a height of 982, and 850 + 208 = 1058 on 1080.
    const Row rows[] = {
        {"middle", kit::NotchBuddySide::center, mainScreen, 656, false, {{690, 828}, {132, 132}}, 66},
        {"left, near the left edge",
         kit::NotchBuddySide::left,
         mainScreen,
         10,
         false,
         {{0, 828}, {132, 132}},
         36},
        {"right, near the right edge",
         kit::NotchBuddySide::right,
         mainScreen,
         1302,
         false,
         {{1380, 828}, {132, 132}},
         96},
        {"right with a sign, at the right edge of a second screen",
         kit::NotchBuddySide::right,
         sideScreen,
         3232,
         true,
         {{3196, 850}, {236, 208}},
         210},
    };
    settings.setBuddyEnabled(true);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        settings.setBuddySide(row.side);
        director.set(kit::BuddyMood::idle, row.sign ? std::optional(waterSign) : std::nullopt);
        services::NotchGeometry geometry = notchedScreen();
        geometry.screenFrame = row.screen;
        // The notch has to be moved with the screen, so that its top edge still touches the top of
        // the new frame.
        geometry.notchOrigin = {row.notchX, row.screen.maxY() - geometry.notchSize.height};
        auto model = makeModel(geometry);
        BuddyPanels buddies(settings, buddyFactory, menuBars);

        const RecordingBuddyWindow& window = refresh(buddies, *model);
        EXPECT_EQ(window.frame, row.frame);
        EXPECT_EQ(window.renders.back().anchorX, row.anchorX);
    }
}

// A refresh may be asked for at any time, so it must draw only when the drawing differs from the
// last one. The steps build on each other, and the expected number is the running total.
TEST_F(BuddyPanelsTest, RedrawsOnceForEachChangeOfWhatItDraws) {
    settings.setBuddyEnabled(true);
    settings.setBuddyCharacter(kit::NotchBuddy::cat);
    auto model = makeModel();
    BuddyPanels buddies(settings, buddyFactory, menuBars);
    // This reference stays good for the whole test because later refreshes reuse the one window.
    RecordingBuddyWindow& window = refresh(buddies, *model);
    // A new window first holds the starting drawing, then the settings' one.
    ASSERT_EQ(window.renders.size(), 2u);
    EXPECT_EQ(window.calls.front(), "render");
    EXPECT_EQ(window.renders[0], BuddyRender{});
    EXPECT_EQ(window.renders[1].buddy, kit::NotchBuddy::cat);
    EXPECT_EQ(window.renders[1].emoji, settings.buddyEmoji());

    struct Step {
        const char* name;
        std::function<void()> change;
        std::size_t renders; // after two refreshes
    };
    const Step steps[] = {
        {"nothing", [] {}, 2},
        {"hover", [&] { model->hoverBegan(); }, 3},
        {"hover ends", [&] { model->hoverEnded(); }, 4},
        {"a mood", [&] { director.set(kit::BuddyMood::listening, std::nullopt); }, 5},
        {"a sign", [&] { director.set(kit::BuddyMood::listening, waterSign); }, 6},
        {"the sign ends", [&] { director.set(kit::BuddyMood::listening, std::nullopt); }, 7},
        {"hidden by opening", [&] { model->send(NotchEvent::click()); }, 7},
        {"shown again unchanged", [&] { model->send(NotchEvent::forceClose()); }, 7},
        {"the character", [&] { settings.setBuddyCharacter(kit::NotchBuddy::custom); }, 8},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        refresh(buddies, *model);
        // The second refresh has nothing new to draw, so the total must be the same as after the
        // first.
        refresh(buddies, *model);
        EXPECT_EQ(window.renders.size(), step.renders);
    }
    ASSERT_EQ(window.renders.size(), 8u);
    // Drawings 0 and 1 come from the first refresh, so the steps begin at index 2. Hiding and
    // showing again added none, which makes index 7 the change of character.
    EXPECT_TRUE(window.renders[2].alert);
    EXPECT_FALSE(window.renders[3].alert);
    EXPECT_EQ(window.renders[4].mood, kit::BuddyMood::listening);
    EXPECT_EQ(window.renders[5].nudge, waterSign);
    EXPECT_EQ(window.renders[6].nudge, std::nullopt);
    // Once the sign has gone, the window is back at its small size.
    EXPECT_EQ(window.frame.size, (kit::Size{132, 132}));
    EXPECT_TRUE(window.visible);
}

// Adds the real window controller and drag arming to the fixture, with fakes for screens, panels,
// clicks and drags. A test calls start() first and attach() after it, since the buddies need both
// the controller and the arming.
struct NotchBuddiesTest : BuddyPanelsTest {
    // The settings and the screen list are filled in before the controller is made, so that it
    // finds them in place.
    void start(std::vector<platform::ScreenFacts> list) {
        settings.setShowOn(kit::ScreenPolicy::allScreens);
        settings.setHandlerEnabled(true);
        screens.list = std::move(list);
        controller = std::make_unique<NotchWindowController>(hubContext(), drops(), screens, factory, clicks,
                                                             [] { return std::string(); });
        arming = std::make_unique<NotchDragArming>(*controller);
        arming->setDragMonitor(&dragMonitor);
    }
    void attach() {
        buddies = std::make_unique<NotchBuddies>(*controller, *arming, settings, buddyFactory, menuBars);
    }
    RecordingBuddyWindow* buddy(std::uint32_t id) {
        // Null before attach() and for a screen without a buddy. The cast holds because the fake
        // factory makes no other kind of window.
        return buddies ? static_cast<RecordingBuddyWindow*>(buddies->window(id)) : nullptr;
    }

    platform::FakeScreenSource screens;
    FakePanelFactory factory;
    platform::FakeGlobalClickMonitor clicks;
    platform::FakeDragMonitor dragMonitor;
    // Members are destroyed from the last to the first, so the buddies go first, then the arming,
    // then the controller.
    std::unique_ptr<NotchWindowController> controller;
    // Both go before the controller they work on.
    std::unique_ptr<NotchDragArming> arming;
    std::unique_ptr<NotchBuddies> buddies;
};

// Runs as one story in which each part starts from the state the last one left: both buddies
// shown, both notches closed, no drag armed. A part that is moved or cut has to leave the same
// state behind.
TEST_F(NotchBuddiesTest, FollowTheirNotchesTheDirectorTheScreensAndArmedDrags) {
    settings.setBuddyEnabled(true);
    start({platform::FakeScreenSource::plainScreen(1, {{0, 0}, {1512, 982}}),
           platform::FakeScreenSource::plainScreen(2, {{1512, 0}, {1920, 1080}})});
    EXPECT_EQ(buddyFactory.windows.size(), 0u); // nothing before the buddies are attached
    attach();
    ASSERT_NE(buddy(1), nullptr);
    ASSERT_NE(buddy(2), nullptr);
    EXPECT_TRUE(buddy(1)->visible);
    EXPECT_EQ(buddy(2)->below, &controller->panel(2)->window());

    // A change of state hides and brings back the buddy of that screen alone, with no refresh asked.
    controller->model(1)->send(NotchEvent::click());
    EXPECT_FALSE(buddy(1)->visible);
    EXPECT_TRUE(buddy(2)->visible);
    EXPECT_FALSE(buddies->visible(*controller->model(1)));
    controller->model(1)->send(NotchEvent::forceClose());
    EXPECT_TRUE(buddy(1)->visible);

    // An armed drag sends every buddy out of its way; they come back once it is disarmed.
    arming->startDragMonitors();
    // The point lies 10 below the top of the first screen and near its middle. The drag is over
    // that screen alone, yet the buddies of both screens have to hide.
    dragMonitor.drag({700, 982 - 10});
    ASSERT_TRUE(arming->dragArmed());
    EXPECT_FALSE(buddy(1)->visible);
    EXPECT_FALSE(buddy(2)->visible);
    dragMonitor.mouseUp();
    EXPECT_TRUE(buddy(1)->visible);
    EXPECT_TRUE(buddy(2)->visible);

    // Switched off, the buddies come back for the director's sign as soon as it reports it.
    settings.setBuddyEnabled(false);
    buddies->setDirector(&director);
    // Setting a director without a sign is no reason to show a buddy that is switched off.
    EXPECT_FALSE(buddy(1)->visible);
    director.set(kit::BuddyMood::idle, waterSign);
    EXPECT_TRUE(buddy(1)->visible);
    EXPECT_TRUE(buddy(2)->visible);
    EXPECT_EQ(buddy(2)->renders.back().nudge, waterSign);
    EXPECT_EQ(buddy(2)->frame.size, (kit::Size{236, 208}));

    // A screen that goes takes its buddy along; the other keeps its window.
    RecordingBuddyWindow* first = buddy(1);
    screens.list.pop_back();
    controller->rebuild();
    EXPECT_EQ(buddy(2), nullptr);
    EXPECT_EQ(buddy(1), first);
    // Counts the windows ever made by the factory, so 2 means that the rebuild made none.
    EXPECT_EQ(buddyFactory.windows.size(), 2u);
    // Taking the director away takes its sign along, and with the setting off nothing is left to
    // show the buddy for.
    buddies->setDirector(nullptr);
    EXPECT_FALSE(buddy(1)->visible);
}

// Rest is judged over all screens together: opening the notch on screen 2 is enough to make the
// answer false, though screen 1 is still closed, and closing it makes the answer true again.
TEST_F(NotchBuddiesTest, TheBuddyMayHoldUpASignOnlyWhileEveryNotchRests) {
    start({platform::FakeScreenSource::plainScreen(1, {{0, 0}, {1512, 982}}),
           platform::FakeScreenSource::plainScreen(2, {{1512, 0}, {1920, 1080}})});
    attach();
    EXPECT_TRUE(buddies->everyNotchRests());
    controller->model(2)->send(kit::NotchEvent::click());
    EXPECT_FALSE(buddies->everyNotchRests());
    controller->model(2)->send(kit::NotchEvent::forceClose());
    EXPECT_TRUE(buddies->everyNotchRests());
}

} // namespace
