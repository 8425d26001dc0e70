/*
 * Checks the widths of an activity pill against sums worked out by hand, with a measurer that
 * gives each character a fixed width. The fixture supplies the metrics and builds payloads, and a
 * table runs each payload through the leading, trailing and whole-pill widths. The expected totals
 * follow one rule: take the wider side plus 14, hold it between 70 and 320, double it, then add
 * cutout and chrome. Two further tests cover percentage text and the smallest pill.
 */
#include "VumoUI/activity/ActivityMetrics.h"
#include "VumoUI/text/fake/FixedWidthTextMeasurer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace vumo::ui {
namespace {

using namespace kit;

// With the fixed-width measurer a character is half the point size wide: 6.5 for a title (13),
// 5.5 for a subtitle or an accessory text (11).
struct PillMetrics : testing::Test {
    // Must stay declared before metrics, which is constructed from it; members are initialised in
    // declaration order.
    FixedWidthTextMeasurer measurer{0.5};
    ActivityMetrics metrics{measurer};

    // Fills in the arguments the tests don't vary. The id is random on each call, so no expected
    // width may depend on it.
    static ActivityPayload payload(ActivityKind kind, ActivityGlyph leading, std::optional<std::string> title,
                                   std::optional<std::string> subtitle, ActivityTrailing trailing) {
        return ActivityPayload(Uuid::random(), kind, ActivityPriority::queued, std::nullopt,
                               std::move(leading), std::move(title), std::move(subtitle), std::move(trailing),
                               2, std::nullopt, Date());
    }
};

TEST_F(PillMetrics, WidthsOfEveryLeadingAndTrailingKind) {
    // Cutout and chrome together are the 190 that ends each expected width in the table.
    constexpr double cutout = 180;
    constexpr double chrome = 10;
    const struct {
        const char* what;
        ActivityPayload payload;
        bool expanded;
        // The two sides are expected without the 14 and before any limit: the 62-letter title is
        // 62 * 6.5 = 403 here, though its wing counts as only 320. Both wings take the wider
        // side's size, so "Volume" with a bar gives 27 + 39 = 66 against 88, hence 2 * (88 + 14).
        double leading, trailing, width;
    } cases[] = {
        {"symbol, title, bar",
         payload(ActivityKind::sound, glyph::Symbol{"speaker.wave.2.fill"}, "Volume", std::nullopt,
                 trailing::Bar{0.5}),
         false, 27 + 39, 88, 2 * 102 + 190},
        {"collapsed with a subtitle shows no text",
         payload(ActivityKind::sound, glyph::Symbol{"speaker.wave.2.fill"}, "Volume", "MacBook Pro Speakers",
                 trailing::Bar{0.5}),
         false, 27, 88, 2 * 102 + 190},
        {"expanded takes the wider of title and subtitle",
         payload(ActivityKind::sound, glyph::Symbol{"speaker.wave.2.fill"}, "Volume", "MacBook Pro Speakers",
                 trailing::Bar{0.5}),
         true, 27 + 110, 88, 2 * 151 + 190},
        {"tinted symbol, percentage",
         payload(ActivityKind::battery, glyph::SymbolTinted{"bolt.fill", TintName::sage}, "Charging",
                 std::nullopt, trailing::Percent{0.29}),
         false, 27 + 52, 17 + 8, 2 * 93 + 190},
        {"now playing collapsed: no transport room",
         payload(ActivityKind::nowPlaying, glyph::Artwork{}, "Song Title Here", "Artist",
                 trailing::Waveform{true}),
         false, 27, 42, 140 + 190},
        {"now playing expanded: 100 more trailing",
         payload(ActivityKind::nowPlaying, glyph::Artwork{}, "Song Title Here", "Artist",
                 trailing::Waveform{true}),
         true, 27 + 98, 42, 2 * (42 + 100 + 14) + 190},
        {"progress ring, text",
         payload(ActivityKind::timerEnded, glyph::ProgressRing{0.3}, std::nullopt, std::nullopt,
                 trailing::Text{"3 left"}),
         false, 27, 33 + 8, 140 + 190},
        {"nothing at all",
         payload(ActivityKind::focus, glyph::None{}, std::nullopt, std::nullopt, trailing::None{}), false, 0,
         0, 140 + 190},
        {"a leading side of 403 is held at 320 a side",
         payload(ActivityKind::calendar, glyph::None{}, std::string(62, 'x'), std::nullopt, trailing::None{}),
         false, 403, 0, 640 + 190},
        {"mirrored, collapsed",
         payload(ActivityKind::mirroredActivity, glyph::Mirrored{"src", 2}, std::nullopt, "ignored subtitle",
                 trailing::None{}),
         false, 44, 0, 140 + 190},
        {"mirrored, expanded",
         payload(ActivityKind::mirroredActivity, glyph::Mirrored{"src", 2}, std::nullopt, std::nullopt,
                 trailing::None{}),
         true, 60, 0, 2 * 74 + 190},
        {"mirrored with an empty title adds nothing",
         payload(ActivityKind::mirroredActivity, glyph::Mirrored{"src", 2}, "", std::nullopt,
                 trailing::None{}),
         false, 44, 0, 140 + 190},
        {"mirrored with a wider title",
         payload(ActivityKind::mirroredActivity, glyph::Mirrored{"src", 2}, "Uber arriving", std::nullopt,
                 trailing::Text{"2 min"}),
         false, 27 + 85, 28 + 8, 2 * 126 + 190},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Exact comparison of doubles is fine here, since the expected values are whole numbers.
        EXPECT_EQ(metrics.leadingWidth(c.payload, c.expanded), c.leading);
        // Takes no expanded flag, so a waveform stays 42 in both states; the extra 100 for
        // transport shows up only in the total width.
        EXPECT_EQ(metrics.trailingWidth(c.payload.trailing()), c.trailing);
        EXPECT_EQ(metrics.width(c.payload, c.expanded, cutout, chrome), c.width);
        EXPECT_EQ(ActivityMetrics::showsTransport(c.payload, c.expanded),
                  c.expanded && c.payload.kind() == ActivityKind::nowPlaying);
    }
}

TEST_F(PillMetrics, PercentageTextIsMeasuredAsShown) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const struct {
        double fraction;
        int characters;
    } cases[] = {
        {0.5, 3},  {0.999, 4},        {0.99, 3}, {0.29, 3},  {1.0, 4},
        {0.05, 2}, {std::nan(""), 2}, {inf, 20}, {-inf, 21}, {1e300, 20},
    };
    for (const auto& c : cases) {
        // Text is rounded up before the 8 is added: three characters are 16.5, so 17 + 8 = 25.
        EXPECT_EQ(metrics.trailingWidth(trailing::Percent{c.fraction}), std::ceil(c.characters * 5.5) + 8)
            << c.fraction;
    }
}

TEST_F(PillMetrics, NarrowSidesKeepTheSmallestPill) {
    // Whenever the wider side is below 56, both wings are 70.
    for (int letters = 0; letters <= 8; ++letters) {
        const auto p = payload(ActivityKind::display, glyph::None{}, std::string(letters, 'a'), std::nullopt,
                               trailing::None{});
        // Eight letters give 52 + 14 = 66, still under 70, so the pill stays at 140. Zero cutout
        // and chrome leave just the two wings in the total.
        const double side = std::ceil(letters * 6.5) + 14;
        EXPECT_EQ(metrics.width(p, false, 0, 0), side >= 70 ? 2 * side : 140) << letters;
    }
    EXPECT_EQ(ActivityMetrics::mirroredStripHeight(true), 30);
    EXPECT_EQ(ActivityMetrics::mirroredStripHeight(false), 22);
}

} // namespace
} // namespace vumo::ui
