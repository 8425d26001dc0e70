/*
 * Compares the sample notices with a table that holds one expected row per activity kind, then
 * examines the synthetic menu bar strip by its size and its pixels. The table is shared by the
 * tests that build notices, so a change to a sample is matched in one place. The strip tests stand
 * apart from it and ask for pictures at given scales, including scales for which there must be
 * none. The pixel test relies on coordinates for scale 2 and has to be adjusted along with the
 * drawing.
 */
#include "VumoNotch/shell/SampleActivities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <string>

using namespace vumo;
using namespace vumo::app;
using kit::ActivityKind;
using kit::ActivityPriority;
using kit::TintName;
namespace glyph = kit::glyph;
namespace trailing = kit::trailing;

namespace {

// A fixed moment handed to every sample, so its creation date can be compared exactly instead of
// against a running clock.
const kit::Date now = kit::Date::fromSecondsSince1970(1'800'000'000.0);
// The mirrored sample carries this one identifier in its key, its glyph and its interaction, so
// the three must agree.
constexpr const char* demo = "com.example.demo.liveActivity";

// What one sample must contain. An empty optional is itself an expectation: the sample must then
// have no such value, except for the song's title and subtitle, which are checked separately.
struct Row {
    ActivityKind kind;
    ActivityPriority priority;
    std::string dedupeKey;
    kit::ActivityGlyph leading;
    std::optional<std::string> title;
    std::optional<std::string> subtitle;
    kit::ActivityTrailing trailing;
    kit::TimeInterval duration;
    std::optional<kit::ActivityInteraction> interaction;
};

// The kinds whose sample is the kind's own symbol and name.
Row plain(ActivityKind kind, const char* symbol, const char* title) {
    // These samples differ only in symbol and title. They are queued for 4 seconds, and their key
    // is the kind's raw value, unlike rows such as "np" or "tray" that spell out a key of their
    // own.
    return {kind,
            ActivityPriority::queued,
            std::string(kit::rawValue(kind)),
            glyph::Symbol{symbol},
            title,
            std::nullopt,
            trailing::None{},
            4,
            std::nullopt};
}

// The mirrored row's 128.0 / 24.0 is the strip's width over its height in points, the same 128 by
// 24 that the size test expects at scale 1.
const Row rows[] = {
    {ActivityKind::sound, ActivityPriority::interrupt, "sound", glyph::Symbol{"speaker.wave.2.fill"},
     "MacBook Air Speakers", std::nullopt, trailing::Bar{0.62}, 1.5, std::nullopt},
    {ActivityKind::display, ActivityPriority::interrupt, "display", glyph::Symbol{"sun.max.fill"},
     "Built-in Display", std::nullopt, trailing::Bar{0.8}, 1.5, std::nullopt},
    plain(ActivityKind::keyboardBacklight, "keyboard.fill", "Keyboard Backlight"),
    // The song and its artists are checked below only for being there.
    {ActivityKind::nowPlaying, ActivityPriority::ambient, "np", glyph::Symbol{"music.note"}, std::nullopt,
     std::nullopt, trailing::Waveform{true}, 3, std::nullopt},
    {ActivityKind::battery, ActivityPriority::queued, "battery-charging",
     glyph::SymbolTinted{"bolt.fill", TintName::sage}, "Charging", "1 hr 12 min to full",
     trailing::Percent{0.64}, 5, std::nullopt},
    {ActivityKind::connectivity, ActivityPriority::queued, "bt-airpods", glyph::Symbol{"airpods.gen3"},
     "AirPods Pro", "Connected", trailing::Percent{0.87}, 5, std::nullopt},
    {ActivityKind::focus, ActivityPriority::queued, "focus",
     glyph::SymbolTinted{"moon.fill", TintName::slate}, "Focus", "Do Not Disturb on", trailing::None{}, 5,
     std::nullopt},
    plain(ActivityKind::calendar, "calendar", "Calendar"),
    {ActivityKind::fileTray, ActivityPriority::queued, "tray", glyph::Symbol{"tray.fill"}, "3 files added",
     std::nullopt, trailing::Text{"3"}, 4, std::nullopt},
    {ActivityKind::timerEnded, ActivityPriority::interrupt, "timer",
     glyph::SymbolTinted{"timer", TintName::amber}, "Timer finished", "Tea", trailing::None{}, 6,
     std::nullopt},
    plain(ActivityKind::update, "arrow.down.circle", "New Update"),
    plain(ActivityKind::download, "arrow.down.doc", "Download"),
    plain(ActivityKind::screenshot, "camera.viewfinder", "Screenshot"),
    plain(ActivityKind::weather, "cloud.sun.fill", "Weather"),
    plain(ActivityKind::idleLock, "lock.fill", "Idle & Lock"),
    {ActivityKind::mirroredActivity, ActivityPriority::queued, std::string("mirrored-") + demo,
     glyph::Mirrored{demo, 128.0 / 24.0}, "Live Activity", std::nullopt, trailing::None{}, 6,
     kit::interaction::PressMenuExtra{demo}},
};

TEST(SampleActivitiesTest, EveryKindHasItsSample) {
    // Stops at once when the number of kinds and rows differ, as after a kind is added without a
    // row here.
    ASSERT_EQ(std::size(rows), kit::caseCount<ActivityKind>());
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(kit::rawValue(row.kind)));
        const kit::ActivityPayload sample = SampleActivities::make(row.kind, now);
        EXPECT_EQ(sample.kind(), row.kind);
        EXPECT_EQ(sample.priority(), row.priority);
        EXPECT_EQ(sample.dedupeKey(), row.dedupeKey);
        EXPECT_EQ(sample.leading(), row.leading);
        if (row.kind == ActivityKind::nowPlaying) {
            // A missing text becomes an empty one through value_or, so a sample without a title
            // fails just as one with a blank title does.
            EXPECT_FALSE(sample.title().value_or("").empty());
            EXPECT_FALSE(sample.subtitle().value_or("").empty());
        } else {
            EXPECT_EQ(sample.title(), row.title);
            EXPECT_EQ(sample.subtitle(), row.subtitle);
        }
        EXPECT_EQ(sample.trailing(), row.trailing);
        EXPECT_EQ(sample.duration(), row.duration);
        EXPECT_EQ(sample.interaction(), row.interaction);
        EXPECT_EQ(sample.createdAt(), now);
    }
}

// The id tells two notices apart while the key ties them together, so showing a sample twice gives
// two ids under one key.
TEST(SampleActivitiesTest, EachSampleIsANewNoticeOfTheSameKey) {
    std::set<std::string> ids;
    for (const Row& row : rows) {
        const auto first = SampleActivities::make(row.kind, now);
        const auto second = SampleActivities::make(row.kind, now);
        EXPECT_NE(first.id(), second.id());
        EXPECT_EQ(first.dedupeKey(), second.dedupeKey());
        ids.insert(first.id().toString());
    }
    // A set drops duplicates, so a full count means that no two kinds share an id either.
    EXPECT_EQ(ids.size(), std::size(rows));
}

// Fractions are cut, not rounded up: at 1.3 the sides are 166.4 and 31.2, giving 166 by 31, and at
// 0.05 they are 6.4 and 1.2, giving 6 by 1, still a picture.
TEST(SampleActivitiesTest, TheStripIsPointsTimesScaleCutToWholePixels) {
    const struct {
        double scale;
        int width;
        int height;
    } sizes[] = {{1, 128, 24}, {2, 256, 48}, {1.5, 192, 36}, {1.3, 166, 31}, {0.05, 6, 1}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.scale);
        const auto strip = SampleActivities::syntheticStrip(size.scale);
        ASSERT_TRUE(strip.has_value());
        EXPECT_EQ(strip->size(), QSize(size.width, size.height));
        EXPECT_EQ(strip->format(), QImage::Format_RGBA8888_Premultiplied);
    }
}

TEST(SampleActivitiesTest, ScalesThatGiveNoPictureGiveNone) {
    // The limits follow from 128 by 24 points. At 0.001 the height is 0.024 and is cut to 0. At
    // 1e9 the width is 128 billion, beyond an int. At 1e7 the sides are 1.28 billion and 240
    // million, which each fit an int, but their product at four bytes a pixel does not.
    const double scales[] = {0,
                             -2,
                             std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             0.001, // less than one pixel high
                             1e9,   // wider than any image
                             1e7,   // each side fits, the bytes do not
                             std::numeric_limits<double>::max()};
    for (const double scale : scales) {
        SCOPED_TRACE(scale);
        EXPECT_FALSE(SampleActivities::syntheticStrip(scale).has_value());
    }
}

// Accepts only opaque pixels whose green clearly leads red and blue. The light capsule and the
// dark bar have equal channels and fail, as do edge pixels blended too far towards the capsule.
bool isGreen(QRgb p) {
    return qAlpha(p) == 255 && qGreen(p) > qRed(p) + 60 && qGreen(p) > qBlue(p) + 30;
}

// At scale 2: a light capsule, the dark bar at its left, the green outline at its right with "16m"
// inside, drawn the right way up.
TEST(SampleActivitiesTest, TheStripShowsTheBarAndTheOutlinedTime) {
    // The picture is 256 by 48 pixels here, so (255, 47) is the corner opposite (0, 0) and row 24
    // runs through the middle.
    const auto strip = SampleActivities::syntheticStrip(2);
    ASSERT_TRUE(strip.has_value());
    const QImage& image = *strip;

    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "the capsule's corners stay clear";
    EXPECT_EQ(qAlpha(image.pixel(255, 47)), 0);
    EXPECT_EQ(image.pixel(10, 24), qRgba(237, 237, 237, 255)) << "the capsule";
    EXPECT_EQ(image.pixel(60, 24), qRgba(38, 38, 38, 255)) << "the dark bar";
    EXPECT_EQ(image.pixel(60, 14), qRgba(237, 237, 237, 255)) << "above the bar";
    EXPECT_EQ(image.pixel(60, 34), qRgba(237, 237, 237, 255)) << "below the bar";
    // The outline's left, top, bottom and right edges, in that order; their middle is near (198,
    // 24), where the text is expected.
    for (const QPoint& edge : {QPoint(164, 24), QPoint(198, 8), QPoint(198, 39), QPoint(231, 24)}) {
        EXPECT_TRUE(isGreen(image.pixel(edge))) << "the outline at " << edge.x() << "," << edge.y();
    }
    EXPECT_EQ(image.pixel(120, 24), qRgba(237, 237, 237, 255)) << "between the bar and the outline";

    // The text's ink lies inside the outline, about its middle.
    int top = image.height(), bottom = -1, left = image.width(), right = -1;
    // The scanned area, 178 to 218 across and 11 to 36 down, keeps clear of the outline points
    // checked above, so its green is not taken for text. The bounds start inverted, so the first
    // green pixel found sets all four.
    for (int y = 11; y < 37; ++y) {
        for (int x = 178; x < 219; ++x) {
            if (isGreen(image.pixel(x, y))) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    // Has to come before the averages: with nothing found, top is 48 and bottom is -1, whose mean
    // of 23.5 would pass as centred.
    ASSERT_GE(bottom, 0) << "no text drawn";
    EXPECT_NEAR((top + bottom) / 2.0, 24, 4);
    EXPECT_NEAR((left + right) / 2.0, 198, 4);
    EXPECT_GT(bottom - top, 8) << "the text is 22 pixels tall, digits most of that";
}

} // namespace
