#include "VumoNotch/core/surface/NotchPanel.h"
#include "VumoNotch/core/surface/fake/RecordingBackdropWindow.h"
#include "VumoNotch/core/surface/fake/RecordingPanelWindow.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vumo;
using namespace vumo::app;

namespace {

const kit::Rect screen{{0, 0}, {1512, 982}};

struct NotchPanelTest : ::testing::Test {
    NotchPanelTest() {
        auto w = std::make_unique<RecordingPanelWindow>();
        auto g = std::make_unique<RecordingBackdropWindow>();
        window = w.get();
        glow = g.get();
        panel =
            std::make_unique<NotchPanel>(std::move(w), std::make_unique<NotchBackdrop>(std::move(g), cache));
        panel->setScreen(BackdropScreen{screen, 2});
    }

    GlowPictureCache cache;
    RecordingPanelWindow* window;
    RecordingBackdropWindow* glow;
    std::unique_ptr<NotchPanel> panel;
};

} // namespace

TEST(NotchPanelFrameTest, CentresOnTheNotchAndHangsFromTheTopOfTheScreen) {
    struct Case {
        kit::Size canvas;
        kit::Rect screenFrame;
        double notchCenterX;
        kit::Rect expected;
    };
    const std::vector<Case> cases = {
        {{224, 38}, screen, 756, {{644, 944}, {224, 38}}},
        // A second screen to the right, and one above the main screen.
        {{224, 38}, {{1512, 0}, {1920, 1080}}, 2472, {{2360, 1042}, {224, 38}}},
        {{100, 20}, {{0, 982}, {800, 600}}, 400, {{350, 1562}, {100, 20}}},
        // Larger than the screen: as large as the screen, still centred on the notch.
        {{2000, 1200}, screen, 756, {{0, 0}, {1512, 982}}},
        {{2000, 100}, screen, 900, {{144, 882}, {1512, 100}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NotchPanel::frameFor(c.canvas, c.screenFrame, c.notchCenterX), c.expected)
            << c.canvas.width << "x" << c.canvas.height;
    }
}

TEST_F(NotchPanelTest, PlacingSetsBothCanvasesAndTheFrame) {
    panel->place({400, 100}, screen, 756);
    EXPECT_EQ(panel->currentCanvas(), (kit::Size{400, 100}));
    EXPECT_EQ(panel->drawnCanvas(), (kit::Size{400, 100}));
    EXPECT_EQ(window->frame, (kit::Rect{{556, 882}, {400, 100}}));
    EXPECT_FALSE(glow->visible); // no state wants the glow yet
}

TEST_F(NotchPanelTest, GlowFadesInWhenWantedAndVanishesAtOnceWhenNot) {
    panel->place({400, 100}, screen, 756);
    glow->calls.clear();

    panel->setBackdropWantedByState(true);
    EXPECT_EQ(glow->calls, (std::vector<std::string>{"setOpacity", "setFrame", "setPicture", "orderFront",
                                                     "animateOpacity"}));
    EXPECT_TRUE(glow->visible);
    EXPECT_EQ(glow->opacity, 1);
    EXPECT_EQ(glow->fadeDuration, 0.22);
    EXPECT_EQ(window->calls.back(), "orderFront"); // the notch stays above its glow

    glow->calls.clear();
    panel->setBackdropWantedByState(true); // no second fade
    EXPECT_TRUE(glow->calls.empty());

    panel->setBackdropWantedByState(false);
    EXPECT_EQ(glow->calls, (std::vector<std::string>{"orderOut", "setOpacity"}));
    EXPECT_FALSE(glow->visible);
    EXPECT_EQ(glow->opacity, 1);
}

TEST_F(NotchPanelTest, GlowSurroundsTheDrawnNotch) {
    panel->place({400, 100}, screen, 756);
    panel->setBackdropWantedByState(true);
    // The outline is the canvas less 12 pt of width and 6 of height, centred and flush with the top;
    // the glow reaches 26 pt beyond it left, right and below.
    const kit::Rect outline{{756 - 194, 982 - 94}, {388, 94}};
    EXPECT_EQ(glow->frame, (kit::Rect{{outline.minX() - 26, outline.minY() - 26}, {388 + 52, 94 + 26}}));
    EXPECT_EQ(glow->picture.size(), QSize(440 * 2, 120 * 2));
    EXPECT_EQ(glow->scale, 2);

    // A shrink draws the glow at the drawn canvas before the frame follows.
    panel->setDrawnCanvas({224, 38});
    panel->syncBackdrop();
    EXPECT_EQ(glow->frame.size, (kit::Size{212 + 52, 32 + 26}));
}

TEST_F(NotchPanelTest, GlowFollowsTheSettingAndTheRadius) {
    panel->place({400, 100}, screen, 756);
    panel->setBackdropWantedByState(true);
    const int drawings = glow->pictureCount;

    panel->setDrawnBottomRadius(34);
    EXPECT_EQ(glow->pictureCount, drawings + 1);
    panel->setDrawnBottomRadius(34);
    EXPECT_EQ(glow->pictureCount, drawings + 1);

    panel->setBackdropEnabled(false);
    EXPECT_FALSE(glow->visible);
    panel->syncBackdrop();
    EXPECT_FALSE(glow->visible);
    panel->setBackdropEnabled(true);
    EXPECT_TRUE(glow->visible);

    panel->setScreen(std::nullopt);
    panel->syncBackdrop();
    EXPECT_FALSE(glow->visible);
}

TEST_F(NotchPanelTest, ADesktopThatCannotShowTheGlowGetsNoneDrawn) {
    glow->showable = false;
    panel->place({400, 100}, screen, 756);
    panel->setBackdropWantedByState(true);
    panel->setDrawnBottomRadius(34);
    EXPECT_FALSE(glow->visible);
    EXPECT_EQ(glow->pictureCount, 0);
    EXPECT_EQ(cache.count(), 0u);

    // Once it can, the next change draws it.
    glow->showable = true;
    panel->setDrawnBottomRadius(30);
    EXPECT_TRUE(glow->visible);
    EXPECT_EQ(glow->pictureCount, 1);
}

TEST_F(NotchPanelTest, KeyboardFocusIsTakenAndGivenUpOnlyOnChange) {
    panel->requestKeyboardFocus(true);
    panel->requestKeyboardFocus(true);
    panel->requestKeyboardFocus(false);
    panel->requestKeyboardFocus(false);
    EXPECT_EQ(window->calls, (std::vector<std::string>{"makeKeyAndOrderFront", "resignKey"}));
}

TEST_F(NotchPanelTest, HoldsTheKeyboardWhileATextFieldHasIt) {
    window->setTextFocus(true);
    EXPECT_TRUE(window->key);
    EXPECT_TRUE(panel->keyboardFocusRequested());
    window->setTextFocus(false);
    EXPECT_FALSE(window->key);

    // A drawer that closes gives the keyboard back; the field's loss of it that follows asks nothing.
    window->setTextFocus(true);
    panel->requestKeyboardFocus(false);
    window->setTextFocus(false);
    EXPECT_EQ(window->calls, (std::vector<std::string>{"makeKeyAndOrderFront", "resignKey",
                                                       "makeKeyAndOrderFront", "resignKey"}));
}

TEST_F(NotchPanelTest, ADrawerHoldingTheKeyboardKeepsItWhenAFieldLetsGo) {
    panel->holdKeyboardWhileOpen(true);
    window->setTextFocus(true);
    window->setTextFocus(false);
    EXPECT_TRUE(window->key);
    panel->holdKeyboardWhileOpen(false);
    EXPECT_FALSE(window->key);
    EXPECT_EQ(window->calls, (std::vector<std::string>{"makeKeyAndOrderFront", "resignKey"}));
}

// The user may have gone to another window while the drawer held the keyboard: each press in the
// drawer asks for it again, and closing gives it back once.
TEST_F(NotchPanelTest, EveryHoldOfAnOpenDrawerAsksForTheKeyboardAgain) {
    panel->holdKeyboardWhileOpen(true);
    panel->holdKeyboardWhileOpen(true);
    EXPECT_TRUE(window->key);
    panel->holdKeyboardWhileOpen(false);
    panel->holdKeyboardWhileOpen(false);
    EXPECT_EQ(window->calls,
              (std::vector<std::string>{"makeKeyAndOrderFront", "makeKeyAndOrderFront", "resignKey"}));
}

TEST(NotchBackdropTest, DrawsOnlyWhenTheSizeBottomRadiusOrScaleChanges) {
    GlowPictureCache cache;
    auto owned = std::make_unique<RecordingBackdropWindow>();
    auto* glow = owned.get();
    NotchBackdrop backdrop(std::move(owned), cache);

    backdrop.follow({{600, 900}, {200, 60}}, 6, 14, {screen, 2});
    EXPECT_EQ(glow->pictureCount, 1);
    EXPECT_EQ(glow->frame, (kit::Rect{{574, 874}, {252, 86}}));

    // Elsewhere, another top radius: moved, same picture.
    backdrop.follow({{100, 800}, {200, 60}}, 2, 14, {screen, 2});
    EXPECT_EQ(glow->pictureCount, 1);
    EXPECT_EQ(glow->frame.origin, (kit::Point{74, 774}));

    // The screen's scale changes under the notch: drawn again at the new scale, in pixels of it.
    backdrop.follow({{100, 800}, {200, 60}}, 2, 14, {screen, 1});
    EXPECT_EQ(glow->pictureCount, 2);
    EXPECT_EQ(glow->scale, 1);
    EXPECT_EQ(glow->picture.size(), QSize(252, 86));

    backdrop.follow({{100, 800}, {200, 60}}, 6, 26, {screen, 1});
    EXPECT_EQ(glow->pictureCount, 3);
}

TEST(NotchBackdropTest, ClipsToTheScreenAndKeepsTheOutlineAFeatherFromTheLeft) {
    GlowPictureCache cache;
    auto owned = std::make_unique<RecordingBackdropWindow>();
    auto* glow = owned.get();
    NotchBackdrop backdrop(std::move(owned), cache);

    // Near the right edge: the window is clipped there.
    backdrop.follow({{1400, 900}, {100, 82}}, 6, 14, {screen, 1});
    EXPECT_EQ(glow->frame, (kit::Rect{{1374, 874}, {138, 108}}));
    ASSERT_EQ(glow->picture.size(), QSize(138, 108));
    const auto alphaAt = [&](int x, int y) { return qAlpha(glow->picture.pixel(x, y)); };
    EXPECT_GT(alphaAt(26 + 50, 40), 100); // inside the outline
    EXPECT_EQ(alphaAt(0, 107), 0);        // the far corner of the margin
    EXPECT_LT(alphaAt(26 + 50, 40), 141); // never darker than 55 %

    // The smallest outline gives a 53 × 27 pt window.
    backdrop.follow({{700, 950}, {1, 1}}, 6, 14, {screen, 1});
    EXPECT_EQ(glow->frame.size, (kit::Size{53, 27}));
    EXPECT_EQ(glow->picture.size(), QSize(53, 27));

    // Clipped to a sliver: nothing changes.
    const auto before = glow->calls.size();
    backdrop.follow({{1537, 900}, {100, 82}}, 6, 14, {screen, 1});
    EXPECT_EQ(glow->calls.size(), before);
    EXPECT_EQ(backdrop.renderedSize(), (kit::Size{53, 27}));
}

TEST(NotchBackdropTest, SharesPicturesAndEmptiesTheCacheWhenFull) {
    GlowPictureCache cache;
    NotchBackdrop first(std::make_unique<RecordingBackdropWindow>(), cache);
    NotchBackdrop second(std::make_unique<RecordingBackdropWindow>(), cache);

    first.follow({{600, 900}, {200, 60}}, 6, 14, {screen, 1});
    second.follow({{2000, 900}, {200, 60}}, 6, 14, {{{1512, 0}, {1512, 982}}, 1});
    EXPECT_EQ(cache.count(), 1u);

    for (int i = 1; i < 13; ++i) {
        first.follow({{600, 900}, {200.0 + i, 60}}, 6, 14, {screen, 1});
    }
    EXPECT_EQ(cache.count(), 13u);
    first.follow({{600, 900}, {200, 60}}, 6, 14, {screen, 1}); // a hit
    EXPECT_EQ(cache.count(), 13u);
    first.follow({{600, 900}, {300, 60}}, 6, 14, {screen, 1}); // the fourteenth
    EXPECT_EQ(cache.count(), 1u);
}

TEST(NotchBackdropTest, RefusesPicturesWithoutPixels) {
    EXPECT_TRUE(NotchBackdrop::render({0.2, 10}, {1, 1}, 6, 14, 26, 1).isNull());
    EXPECT_TRUE(NotchBackdrop::render({std::nan(""), 10}, {1, 1}, 6, 14, 26, 1).isNull());
    EXPECT_FALSE(NotchBackdrop::render({53, 27}, {1, 1}, 6, 14, 26, 1).isNull());
}
