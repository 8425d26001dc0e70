/*
 * Checks how enabled widgets are packed from left to right into one row of limited width. The
 * engine normalises the user's order, gives an enabled widget its clamped number of cells, and
 * places it if it still fits or lists it as overflow. The normalise and move tests cover the order
 * on its own, and the last test covers the facts about widgets that the packing depends on.
 */
#include "VumoKit/ruda/WidgetLayoutEngine.h"

#include <gtest/gtest.h>

using namespace vumo::kit;
using W = WidgetID;

namespace {

// The open Desk's engine.
constexpr WidgetLayoutEngine notchEngine{54, 22, 18, 1100};

const std::vector<W> fourDefaults{W::media, W::todos, W::pomodoro, W::weather};

struct LayoutCase {
    const char* name;
    std::vector<W> order;
    std::set<W> enabled;
    // Widths the user chose, in cells; a widget without an entry gets its default.
    std::map<W, int> cells;
    double available;
    std::vector<WidgetPlacement> placements;
    std::vector<W> overflow;
    double totalWidth;
};

} // namespace

TEST(WidgetLayoutEngine, PacksFirstFitInTheUsersOrder) {
    const std::set<W> four(fourDefaults.begin(), fourDefaults.end());
    std::set<W> fourAndMirror = four;
    // Mirror is enabled but absent from the order, so normalising appends it. At 2 cells it needs
    // 786 + 108 + 18 = 912 and fits into 920, where weather, needing 966, does not.
    fourAndMirror.insert(W::mirror);
    std::set<W> everything;
    for (W id : allCases<W>()) {
        everything.insert(id);
    }

    const std::vector<LayoutCase> cases{
        {"all four fit",
         fourDefaults,
         four,
         {},
         1000,
         {{W::media, 5, 270, 18},
          {W::todos, 4, 216, 310},
          {W::pomodoro, 4, 216, 548},
          {W::weather, 3, 162, 786}},
         {},
         966},
        {"ending exactly at the padding fits",
         fourDefaults,
         four,
         {},
         966,
         {{W::media, 5, 270, 18},
          {W::todos, 4, 216, 310},
          {W::pomodoro, 4, 216, 548},
          {W::weather, 3, 162, 786}},
         {},
         966},
        {"last one overflows",
         fourDefaults,
         four,
         {},
         920,
         {{W::media, 5, 270, 18}, {W::todos, 4, 216, 310}, {W::pomodoro, 4, 216, 548}},
         {W::weather},
         782},
        {"a narrower later widget still fits",
         fourDefaults,
         fourAndMirror,
         {},
         920,
         {{W::media, 5, 270, 18},
          {W::todos, 4, 216, 310},
          {W::pomodoro, 4, 216, 548},
          {W::mirror, 2, 108, 786}},
         {W::weather},
         912},
        {"nothing enabled", fourDefaults, {}, {{W::media, 6}}, 1000, {}, {}, 0},
        {"chosen widths are clamped; widths of disabled widgets do nothing",
         {W::media, W::calendar, W::todos},
         {W::media, W::todos},
         {{W::media, 1}, {W::todos, 12}, {W::calendar, 2}},
         1100,
         {{W::media, 4, 216, 18}, {W::todos, 8, 432, 256}},
         {},
         706},
        {"the first widget is placed even when too wide",
         fourDefaults,
         four,
         {},
         200,
         {{W::media, 5, 270, 18}},
         {W::todos, W::pomodoro, W::weather},
         200},
        {"repeats in the order are dropped",
         {W::todos, W::media, W::todos},
         {W::media, W::todos},
         {},
         1000,
         {{W::todos, 4, 216, 18}, {W::media, 5, 270, 256}},
         {},
         544},
        {"the maximum width caps a wide screen",
         {},
         everything,
         {},
         5000,
         {{W::media, 5, 270, 18},
          {W::calendar, 5, 270, 310},
          {W::todos, 4, 216, 602},
          {W::timer, 4, 216, 840}},
         {W::pomodoro, W::notes, W::shortcuts, W::mirror, W::quickApps, W::weather, W::clipboard,
          W::audioDevice},
         1074},
    };
    for (const auto& c : cases) {
        const RudaLayout layout = notchEngine.layout(c.order, c.enabled, c.cells, c.available);
        EXPECT_EQ(layout.placements, c.placements) << c.name;
        EXPECT_EQ(layout.overflow, c.overflow) << c.name;
        EXPECT_DOUBLE_EQ(layout.totalWidth, c.totalWidth) << c.name;
        EXPECT_EQ(layout.isEmpty(), c.placements.empty()) << c.name;
    }
}

TEST(WidgetLayoutEngine, NormaliseKeepsFirstOccurrencesThenAppendsTheRest) {
    EXPECT_EQ(WidgetLayoutEngine::normalise({W::todos, W::media, W::todos}),
              (std::vector<W>{W::todos, W::media, W::calendar, W::timer, W::pomodoro, W::notes, W::shortcuts,
                              W::mirror, W::quickApps, W::weather, W::clipboard, W::audioDevice}));
    EXPECT_EQ(WidgetLayoutEngine::normalise({}), allCases<W>());
}

TEST(WidgetLayoutEngine, MoveWorksOnTheNormalisedOrder) {
    // The widgets outside fourDefaults in declaration order, which is how normalising appends
    // them.
    const std::vector<W> rest{W::calendar, W::timer,     W::notes,     W::shortcuts,
                              W::mirror,   W::quickApps, W::clipboard, W::audioDevice};
    const auto withRest = [&](std::vector<W> head) {
        head.insert(head.end(), rest.begin(), rest.end());
        return head;
    };
    const auto normalised = withRest(fourDefaults);

    // The target is an index in the finished list: media leaves slot 0 and ends up in slot 2.
    EXPECT_EQ(WidgetLayoutEngine::move(fourDefaults, 0, 2),
              withRest({W::todos, W::pomodoro, W::media, W::weather}));
    // With 12 widgets the valid sources are 0 to 11; a source outside that range leaves the order
    // as normalised.
    EXPECT_EQ(WidgetLayoutEngine::move(fourDefaults, 12, 0), normalised);
    EXPECT_EQ(WidgetLayoutEngine::move(fourDefaults, -1, 0), normalised);

    auto toEnd = normalised;
    toEnd.erase(toEnd.begin() + 1);
    toEnd.push_back(W::todos);
    // A target is clamped where a source is refused: 99 means the end, and the -4 below means the
    // front.
    EXPECT_EQ(WidgetLayoutEngine::move(fourDefaults, 1, 99), toEnd);
    EXPECT_EQ(WidgetLayoutEngine::move(fourDefaults, 3, -4),
              withRest({W::weather, W::media, W::todos, W::pomodoro}));
}

TEST(WidgetID, RawValuesAndFactsLineUp) {
    EXPECT_EQ(fromRawValue<W>("quickApps"), W::quickApps);
    EXPECT_FALSE(fromRawValue<W>("QuickApps"));
    EXPECT_EQ(rawValue(W::audioDevice), "audioDevice");
    EXPECT_EQ(displayName(W::audioDevice), "Sound Output");
    EXPECT_EQ(symbol(W::mirror), "person.crop.circle");
    EXPECT_EQ(defaultCells(W::mirror), 2);
    EXPECT_EQ(preferredHeight(W::weather), 120);
    // If a default lay outside its range, clamping would change the width of a widget the user has
    // not resized.
    for (W id : allCases<W>()) {
        EXPECT_LE(minCells(id), defaultCells(id)) << rawValue(id);
        EXPECT_LE(defaultCells(id), maxCells(id)) << rawValue(id);
    }
}
