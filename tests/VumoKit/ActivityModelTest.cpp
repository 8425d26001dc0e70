/*
 * Checks the value types behind an activity: its kind, tint, tab and priority enums, the payload,
 * and the glyph, trailing and interaction variants inside it. The enum tests go from raw value to
 * case and back, with near misses expected to give no value. The payload tests rest on
 * samplePayload, which draws a fresh id per call, so equality is tested with a local builder that
 * takes the id as an argument. The tests share no state and can run in any order.
 */
#include "VumoKit/ActivitySamples.h"

#include <gtest/gtest.h>

#include <set>

using namespace vumo::kit;

TEST(ActivityKind, RawValuesRoundTripAndMatchExactly) {
    const auto kinds = allCases<ActivityKind>();
    // ASSERT rather than EXPECT, because front() and back() on an empty list would be undefined; a
    // wrong count ends the test here.
    ASSERT_EQ(kinds.size(), 16u);
    EXPECT_EQ(kinds.front(), ActivityKind::sound);
    EXPECT_EQ(kinds.back(), ActivityKind::mirroredActivity);
    std::set<std::string_view> names;
    // A new kind needs a raw value that parses back to it, a non-empty symbol and a display name
    // of its own. Two kinds sharing a name would collapse in the set and leave fewer than 16
    // entries.
    for (ActivityKind kind : kinds) {
        EXPECT_EQ(fromRawValue<ActivityKind>(rawValue(kind)), kind);
        EXPECT_FALSE(displayName(kind).empty());
        EXPECT_FALSE(symbol(kind).empty());
        names.insert(displayName(kind));
    }
    EXPECT_EQ(names.size(), 16u);

    EXPECT_EQ(fromRawValue<ActivityKind>("nowPlaying"), ActivityKind::nowPlaying);
    // Parsing neither folds case nor accepts the display form, and an empty string gives no value
    // instead of a default kind.
    for (const char* bad : {"Sound", "nowplaying", "NOWPLAYING", "Now Playing", ""}) {
        EXPECT_FALSE(fromRawValue<ActivityKind>(bad)) << bad;
    }
    EXPECT_EQ(displayName(ActivityKind::update), "New Update");
    EXPECT_EQ(displayName(ActivityKind::idleLock), "Idle & Lock");
    EXPECT_EQ(symbol(ActivityKind::mirroredActivity), "iphone.gen3");
}

TEST(TintNameAndRudaTab, RawValuesAreCaseSensitive) {
    EXPECT_EQ(allCases<TintName>().size(), 6u);
    EXPECT_EQ(fromRawValue<TintName>("oxblood"), TintName::oxblood);
    EXPECT_FALSE(fromRawValue<TintName>("Brass"));
    EXPECT_EQ(allCases<RudaTab>(), (std::vector<RudaTab>{RudaTab::ruda, RudaTab::tray}));
    EXPECT_EQ(fromRawValue<RudaTab>("tray"), RudaTab::tray);
    EXPECT_FALSE(fromRawValue<RudaTab>("Tray"));
}

TEST(ActivityPriority, AcceptsOnlyItsIntegersAndOrdersByThem) {
    EXPECT_EQ(activityPriorityFromRawValue(0), ActivityPriority::ambient);
    EXPECT_EQ(activityPriorityFromRawValue(2), ActivityPriority::interrupt);
    // The accepted integers are 0 to 2. The first value on either side, 3 and -1, comes back empty
    // and is not clamped to the nearest priority.
    EXPECT_FALSE(activityPriorityFromRawValue(3));
    EXPECT_FALSE(activityPriorityFromRawValue(-1));
    EXPECT_LT(ActivityPriority::ambient, ActivityPriority::queued);
    EXPECT_LT(ActivityPriority::queued, ActivityPriority::interrupt);
    EXPECT_EQ(caseName(ActivityPriority::queued), "queued");
}

TEST(ActivityPayload, DedupeKeyDefaultsToTheKindOnlyWhenAbsent) {
    EXPECT_EQ(samplePayload("a", ActivityKind::battery, ActivityPriority::queued).dedupeKey(), "battery");
    EXPECT_EQ(samplePayload("b", ActivityKind::battery, ActivityPriority::queued, "charger").dedupeKey(),
              "charger");
    // An empty key counts as present, so it stays "" and does not turn into "battery". A fallback
    // that tested for emptiness instead of absence would fail here.
    EXPECT_EQ(samplePayload("c", ActivityKind::battery, ActivityPriority::queued, "").dedupeKey(), "");
    // The duration is stored as given, negative or not.
    EXPECT_EQ(
        samplePayload("d", ActivityKind::sound, ActivityPriority::queued, std::nullopt, -1.0).duration(),
        -1.0);
}

TEST(ActivityPayload, EqualOnlyWhenEveryFieldIs) {
    const Date when = Date::fromSecondsSince1970(100);
    const Uuid id = Uuid::random();
    // Id and date are the two inputs and the other fields stay fixed, so each inequality below has
    // a single possible cause.
    auto make = [&](Uuid i, Date at) {
        return ActivityPayload(i, ActivityKind::sound, ActivityPriority::interrupt, std::nullopt,
                               glyph::None{}, "Volume", std::nullopt, trailing::Bar{0.5}, 1.5, std::nullopt,
                               at);
    };
    EXPECT_EQ(make(id, when), make(id, when));
    EXPECT_NE(make(id, when), make(Uuid::random(), when));
    EXPECT_NE(make(id, when), make(id, when + 1));
    // The arguments match, yet samplePayload gives each payload its own random id, which is enough
    // to make them unequal.
    EXPECT_NE(samplePayload("x", ActivityKind::sound, ActivityPriority::queued),
              samplePayload("x", ActivityKind::sound, ActivityPriority::queued));
}

TEST(ImageData, CopiesShareOneBufferAndCompareByBytes) {
    const ImageData art(std::vector<std::uint8_t>(4096, 7));
    const ImageData copy = art;
    // Equal data pointers show that the copy took no second 4096-byte buffer. The next checks use
    // separately built buffers, so equality there has to come from the bytes and the length.
    EXPECT_EQ(copy.bytes().data(), art.bytes().data());
    EXPECT_EQ(copy, art);
    EXPECT_EQ(art, ImageData(std::vector<std::uint8_t>(4096, 7)));
    EXPECT_NE(art, ImageData(std::vector<std::uint8_t>(4095, 7)));
    // A default-constructed image and one built from an empty vector must be equal, however each
    // holds its lack of bytes.
    EXPECT_EQ(ImageData{}, ImageData(std::vector<std::uint8_t>{}));
}

TEST(ActivityPayload, AssociatedValuesCompareByCaseAndValue) {
    using glyph::Artwork;
    // Artwork without an image and artwork with an image of zero bytes are different states, and
    // comparison has to keep them apart.
    const ActivityGlyph noArt = Artwork{std::nullopt}, emptyArt = Artwork{ImageData{}};
    const ActivityGlyph art12 = Artwork{ImageData{1, 2}}, art13 = Artwork{ImageData{1, 3}};
    EXPECT_EQ(noArt, ActivityGlyph{Artwork{std::nullopt}});
    EXPECT_NE(noArt, emptyArt);
    EXPECT_EQ(art12, (ActivityGlyph{Artwork{ImageData{1, 2}}}));
    EXPECT_NE(art12, art13);
    const ActivityGlyph sage = glyph::SymbolTinted{"bolt.fill", TintName::sage};
    const ActivityGlyph amber = glyph::SymbolTinted{"bolt.fill", TintName::amber};
    EXPECT_NE(sage, amber);
    EXPECT_NE(ActivityGlyph{glyph::Symbol{"bolt.fill"}}, sage);

    // Both hold 0.5, so the difference comes from the case alone. RunCommand and PressMenuExtra
    // with the same "x" are told apart in the same way below.
    EXPECT_NE(ActivityTrailing{trailing::Percent{0.5}}, ActivityTrailing{trailing::Bar{0.5}});
    EXPECT_EQ(ActivityTrailing{trailing::Bar{0.5}}, ActivityTrailing{trailing::Bar{0.5}});
    EXPECT_NE(ActivityTrailing{trailing::Waveform{true}}, ActivityTrailing{trailing::Waveform{false}});

    const auto url = [](const char* text) {
        return ActivityInteraction{interaction::OpenURL{Url::parse(text)}};
    };
    EXPECT_EQ(url("https://example.org/a"), url("https://example.org/a"));
    EXPECT_NE(url("https://example.org/a"), url("https://example.org/b"));
    EXPECT_NE(ActivityInteraction{interaction::RunCommand{"x"}},
              ActivityInteraction{interaction::PressMenuExtra{"x"}});
    EXPECT_NE(ActivityInteraction{interaction::OpenRuda{RudaTab::ruda}},
              ActivityInteraction{interaction::OpenRuda{RudaTab::tray}});
}
