/*
 * Checks how a saved window frame is turned back into a usable one, by passing stored values,
 * screen areas, a home area and two sizes to WindowFrame::restored. The first test separates
 * values that are used from those that give way to a centred default. The other two take usable
 * frames and check how they are shrunk and moved, first against bare screens and then with window
 * decoration around them.
 */
#include "VumoNotch/settings/WindowFrame.h"

#include <gtest/gtest.h>

namespace vumo::app {
namespace {

using kit::PreferenceArray;
using kit::PreferenceValue;

// The first is the size of the centred default, the second the smallest saved size that is
// accepted.
const QSize size(820, 560), minimum(720, 460);

TEST(WindowFrameTest, ASavedFrameOnAScreenComesBackAndAnythingElseIsCentredOnTheHomeScreen) {
    const std::vector<QRect> screens{QRect(0, 0, 1512, 982), QRect(1512, 0, 1920, 1080)};
    const QRect home(0, 25, 1512, 957);
    // Centred in home, not in the full screen: x is (1512 - 820) / 2 = 346, and y is 25 + (957 -
    // 560) / 2 = 223.5, expected as 224.
    const QRect centred(346, 224, 820, 560);
    // Whole numbers must work as well as fractions. A 300x200 frame is dropped for the default,
    // not enlarged, although it lies on a screen, and 1e300 must be turned down although it is a
    // valid double.
    const struct {
        const char* what;
        std::optional<PreferenceValue> stored;
        QRect expected;
    } rows[] = {
        {"none", std::nullopt, centred},
        {"on the first screen", WindowFrame::stored(QRect(40, 60, 1000, 700)), QRect(40, 60, 1000, 700)},
        {"on the second screen", WindowFrame::stored(QRect(2000, 100, 800, 600)), QRect(2000, 100, 800, 600)},
        {"whole numbers",
         PreferenceArray{std::int64_t(10), std::int64_t(20), std::int64_t(900), std::int64_t(600)},
         QRect(10, 20, 900, 600)},
        {"on a screen no longer there", WindowFrame::stored(QRect(4000, 100, 800, 600)), centred},
        {"smaller than the window may be", WindowFrame::stored(QRect(40, 60, 300, 200)), centred},
        {"a text", PreferenceValue(std::string("40 60 1000 700")), centred},
        {"three numbers", PreferenceArray{40.0, 60.0, 1000.0}, centred},
        {"a text among numbers", PreferenceArray{40.0, std::string("60"), 1000.0, 700.0}, centred},
        {"absurdly far", PreferenceArray{1e300, 0.0, 800.0, 600.0}, centred},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so the label tells which row failed.
    for (const auto& row : rows) {
        EXPECT_EQ(WindowFrame::restored(row.stored, screens, home, size, minimum), row.expected) << row.what;
    }
}

// Screens are given by the area a window may use (without the desktop's panels). A frame that meets a
// screen is fitted to the one it shares the most area with: no larger than that area, and moved
// wholly onto it by the least distance.
TEST(WindowFrameTest, ASavedFrameIsFittedToTheScreenItMeetsMost) {
    const QRect laptop(0, 32, 1512, 950);
    const QRect external(1512, 0, 1920, 1080);
    // Left of the laptop, so its x values are negative and a fitted frame may rightly start below
    // zero.
    const QRect tallBeside(-1080, 0, 1080, 1920);
    // Off the corner, x becomes 1512 - 820 = 692 and y becomes 982 - 560 = 422. The frame at x
    // 1300 has 212 columns on the laptop and 608 on the external screen, so it goes to the latter.
    // Across the laptop and the tall screen both widths are 1000, and height decides: 1500 rows
    // against 882.
    const struct {
        const char* what;
        std::vector<QRect> screens;
        QRect stored;
        QRect expected;
    } rows[] = {
        {"huge", {laptop}, QRect(100, 100, 30000, 20000), laptop},
        {"hanging off the bottom right corner",
         {laptop},
         QRect(1500, 970, 820, 560),
         QRect(692, 422, 820, 560)},
        {"above the top and left of the screen",
         {laptop},
         QRect(-600, -300, 820, 560),
         QRect(0, 32, 820, 560)},
        {"under the desktop's top panel", {laptop}, QRect(300, 10, 820, 560), QRect(300, 32, 820, 560)},
        {"sized on a large monitor, opened on the laptop", {laptop}, QRect(0, 0, 1900, 1050), laptop},
        {"wider than the laptop only", {laptop}, QRect(200, 100, 1700, 600), QRect(0, 100, 1512, 600)},
        {"mostly on the external screen",
         {laptop, external},
         QRect(1300, 100, 820, 560),
         QRect(1512, 100, 820, 560)},
        {"mostly on the laptop", {laptop, external}, QRect(1000, 100, 820, 560), QRect(692, 100, 820, 560)},
        {"across the laptop and the tall screen, most on the tall one",
         {laptop, external, tallBeside},
         QRect(-1000, 100, 2000, 1500),
         QRect(-1080, 100, 1080, 1500)},
        {"larger than the external screen it sits on",
         {laptop, external},
         QRect(1600, -50, 2500, 1400),
         external},
        {"wholly on a screen already",
         {laptop, external},
         QRect(1700, 200, 1000, 700),
         QRect(1700, 200, 1000, 700)},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(WindowFrame::restored(WindowFrame::stored(row.stored), row.screens, laptop, size, minimum),
                  row.expected)
            << row.what;
    }
}

// The frame is the window's own area; the window manager's title bar and border around it must be on
// the screen too, while a frame they fit beside comes back unmoved.
TEST(WindowFrameTest, TheDecorationIsFittedOnTheScreenWithTheFrame) {
    const QRect screen(0, 0, 1512, 982);
    // Left, top, right, bottom: the frame itself must stay this far inside the screen's edges.
    const QMargins decoration(1, 20, 1, 5);
    // The huge frame shrinks to 1512 - 2 = 1510 by 982 - 25 = 957. At the corner, the right border
    // moves x from 692 to 691 and the bottom one moves y from 422 to 417.
    const struct {
        const char* what;
        QRect stored;
        QRect expected;
    } rows[] = {
        {"room for the title bar", QRect(346, 211, 820, 560), QRect(346, 211, 820, 560)},
        {"huge", QRect(100, 100, 30000, 20000), QRect(1, 20, 1510, 957)},
        {"title bar above the top", QRect(300, 0, 820, 560), QRect(300, 20, 820, 560)},
        {"border off the bottom right corner", QRect(692, 422, 820, 560), QRect(691, 417, 820, 560)},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(WindowFrame::restored(WindowFrame::stored(row.stored), {screen}, screen, size, minimum,
                                        decoration),
                  row.expected)
            << row.what;
    }
}

} // namespace
} // namespace vumo::app
