/*
 * Checks where the buddy's panel sits relative to the notch, and the small value types around it.
 * Frame and anchor work as a pair: the frame is placed first, and anchorX then finds the tie point
 * inside that frame, which matters once a screen edge has pushed the panel sideways. Coordinates
 * grow upwards, so a panel below the notch has the smaller y.
 */
#include "VumoKit/buddy/NotchBuddyLayout.h"
#include "VumoKit/buddy/BuddyMood.h"
#include "VumoKit/buddy/BuddyNudge.h"
#include "VumoKit/buddy/NotchBuddy.h"

#include <gtest/gtest.h>

using namespace vumo::kit;
using S = NotchBuddySide;

namespace {

constexpr Rect r(double x, double y, double w, double h) {
    return {{x, y}, {w, h}};
}

// Bottom-left coordinates: the notch hangs from the top of a 1512 × 982 screen.
constexpr Rect screen = r(0, 0, 1512, 982);
// Spans x 656 to 856 and touches the top of the screen, since 950 + 32 = 982.
constexpr Rect notch = r(656, 950, 200, 32);

} // namespace

TEST(NotchBuddyLayout, PanelHangsCentredUnderTheTiePointAndStaysOnScreen) {
    struct Case {
        const char* name;
        Rect notch;
        Rect screen;
        S side;
        bool expanded;
        Rect frame;
        double anchorX;
    };
    // The tie point lies 26 in from the notch's left or right end, or at its middle. For "right"
    // it is 856 - 26 = 830, so a 132-wide panel starts at 830 - 66 = 764. Near the right edge,
    // 1500 - 118 = 1382 is cut to 1512 - 236 = 1276, and the anchor moves to 224. The panel top is
    // 960, 10 above the notch's lower edge. On the 100-wide screen the right limit wins over the
    // left, giving 100 - 132 = -32.
    const std::vector<Case> cases{
        {"right", notch, screen, S::right, false, r(764, 828, 132, 132), 66},
        {"right with a sign", notch, screen, S::right, true, r(712, 752, 236, 208), 118},
        {"left with a sign", notch, screen, S::left, true, r(564, 752, 236, 208), 118},
        {"center", notch, screen, S::center, false, r(690, 828, 132, 132), 66},
        {"center with a sign", notch, screen, S::center, true, r(638, 752, 236, 208), 118},
        {"pushed in from the right edge", r(1326, 950, 200, 32), screen, S::right, true,
         r(1276, 752, 236, 208), 224},
        {"pushed in from the left edge", r(0, 950, 200, 32), screen, S::left, false, r(0, 828, 132, 132), 26},
        {"left edge of a second screen", r(1512, 950, 200, 32), r(1512, 0, 1512, 982), S::left, true,
         r(1512, 752, 236, 208), 26},
        {"exactly at the left edge", r(40, 950, 200, 32), screen, S::left, false, r(0, 828, 132, 132), 66},
        {"overhangs left on a narrow screen", r(0, 950, 60, 32), r(0, 0, 100, 982), S::center, false,
         r(-32, 828, 132, 132), 62},
    };
    for (const auto& c : cases) {
        const Rect frame = NotchBuddyLayout::frame(c.notch, c.screen, c.side, c.expanded);
        EXPECT_EQ(frame, c.frame) << c.name;
        EXPECT_DOUBLE_EQ(NotchBuddyLayout::anchorX(frame, c.notch, c.side), c.anchorX) << c.name;
    }
}

TEST(NotchBuddyLayout, AnchorStaysInsideThePanel) {
    // This frame is not derived from either notch below, so the raw offsets fall outside it: 682 -
    // 800 = -118 becomes 0, and 1074 - 800 = 274 becomes the width, 132.
    const Rect frame = r(800, 828, 132, 132);
    EXPECT_EQ(NotchBuddyLayout::anchorX(frame, notch, S::left), 0);                   // tie point at 682
    EXPECT_EQ(NotchBuddyLayout::anchorX(frame, r(900, 950, 200, 32), S::right), 132); // at 1074
}

TEST(BuddyModel, RawValuesAndFacts) {
    EXPECT_FALSE(fromRawValue<BuddyMood>("Idle"));
    // The idle mood has no symbol, so callers must cope with an empty result.
    EXPECT_FALSE(symbol(BuddyMood::idle));
    EXPECT_EQ(symbol(BuddyMood::tired), "battery.25");
    EXPECT_EQ(fromRawValue<NotchBuddy>("custom"), NotchBuddy::custom);
    EXPECT_EQ(displayName(NotchBuddy::custom), "Your own");
    EXPECT_EQ(lineLength(NotchBuddy::cat), 5);
    EXPECT_EQ(rawValue(S::center), "center");
    EXPECT_EQ(displayName(S::center), "Middle");
    EXPECT_NE((BuddyNudge{"drop.fill", "Drink some water", 6}),
              (BuddyNudge{"drop.fill", "Drink some water", 9}));
}
