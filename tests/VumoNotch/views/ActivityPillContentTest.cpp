/*
 * Feeds hand-built activity payloads to ActivityPillContent::from and checks the values a pill is
 * drawn from: text, glyph, bar or text accessory, and transport. Each call takes the payload,
 * whether the pill is expanded, an optional captured frame and whether a transport handler exists.
 * The result depends on these four inputs, so the tests need no fixture and share just the
 * payload() helper and one symbol. The tables change a few inputs per row, and the row's name or
 * value is attached to a failure.
 */
#include "VumoNotch/views/ActivityPillContent.h"

#include "VumoUI/tokens/Vumo.h"

#include <gtest/gtest.h>

#include <limits>

namespace vumo::app {
namespace {

using kit::ActivityKind;
using kit::ActivityPayload;
using kit::ActivityPriority;
using Glyph = ActivityPillContent::Glyph;
using Trailing = ActivityPillContent::Trailing;

// Builds a payload from the parts these tests vary. The id and the date are default values, so
// they cannot make two payloads differ. The kind defaults to sound, so a test of the media
// transport must pass nowPlaying itself.
ActivityPayload payload(kit::ActivityGlyph leading, std::optional<std::string> title,
                        std::optional<std::string> subtitle,
                        kit::ActivityTrailing trailing = kit::trailing::None{},
                        ActivityKind kind = ActivityKind::sound) {
    return ActivityPayload(kit::Uuid(), kind, ActivityPriority::interrupt, std::nullopt, std::move(leading),
                           std::move(title), std::move(subtitle), std::move(trailing), 1.5, std::nullopt,
                           kit::Date());
}

const kit::glyph::Symbol speaker{"speaker.wave.2.fill"};

// Text shows when the pill is expanded or has no subtitle, and a captured picture hides it in
// either case. A hidden text leaves both title and subtitle unset, not empty.
TEST(ActivityPillContent, TextFollowsExpansionSubtitleAndCapturedPicture) {
    struct Row {
        const char* name;
        kit::ActivityGlyph leading;
        std::optional<std::string> title;
        std::optional<std::string> subtitle;
        bool expanded;
        std::optional<QImage> frame;
        bool showsText;
        std::optional<QString> shownTitle;
        std::optional<QString> shownSubtitle;
    };
    // The pixels are left unset because the frame's presence is what counts here, not its
    // contents.
    const QImage frame(8, 4, QImage::Format_ARGB32);
    const kit::glyph::Mirrored mirrored{"timer", 2};
    const Row rows[] = {
        {"collapsed title only", speaker, "Volume", std::nullopt, false, {}, true, "Volume", std::nullopt},
        // The pill metrics measure a collapsed pill with a subtitle by its glyph alone.
        {"collapsed with subtitle",
         speaker,
         "AirPods",
         "Connected",
         false,
         {},
         false,
         std::nullopt,
         std::nullopt},
        {"expanded with both", speaker, "AirPods", "Connected", true, {}, true, "AirPods", "Connected"},
        {"expanded subtitle only",
         speaker,
         std::nullopt,
         "Connected",
         true,
         {},
         true,
         std::nullopt,
         "Connected"},
        {"captured picture", mirrored, "Timer", std::nullopt, true, frame, false, std::nullopt, std::nullopt},
        {"mirrored without frame", mirrored, "Timer", std::nullopt, false, {}, true, "Timer", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto c = ActivityPillContent::from(payload(row.leading, row.title, row.subtitle), row.expanded,
                                                 row.frame, false);
        EXPECT_EQ(c.showsText, row.showsText);
        EXPECT_EQ(c.title, row.shownTitle);
        EXPECT_EQ(c.subtitle, row.shownSubtitle);
    }
}

TEST(ActivityPillContent, GlyphsBecomeWhatIsDrawn) {
    const auto tinted = ActivityPillContent::from(
        payload(kit::glyph::SymbolTinted{"battery.100", kit::TintName::sage}, "Charging", std::nullopt),
        false, {}, false);
    EXPECT_EQ(tinted.glyph, Glyph::symbol);
    EXPECT_EQ(tinted.symbolName, "battery.100");
    EXPECT_EQ(tinted.glyphColor, ui::Vumo::Semantic::sage.toQColor());

    // A plain symbol carries no tint of its own and takes the light stone, where the battery above
    // takes the color of its tint name.
    const auto plain = ActivityPillContent::from(payload(speaker, "Volume", std::nullopt), false, {}, false);
    EXPECT_EQ(plain.glyphColor, ui::Vumo::Stone::x100.toQColor());

    const kit::ImageData bytes{1, 2, 3};
    // The same payload is built for both sizes, so the change from 22 to 34 comes from the
    // expansion alone.
    const auto art = [&](bool expanded) {
        return ActivityPillContent::from(payload(kit::glyph::Artwork{bytes}, "Song", std::nullopt), expanded,
                                         {}, false);
    };
    EXPECT_EQ(art(false).glyph, Glyph::artwork);
    EXPECT_EQ(art(false).glyphSize, 22);
    EXPECT_EQ(art(true).glyphSize, 34);
    EXPECT_EQ(art(true).artworkData, QByteArray("\x01\x02\x03", 3));
    // Missing art stays unset and does not become an empty byte array, so the two remain
    // distinguishable.
    const auto noArt = ActivityPillContent::from(
        payload(kit::glyph::Artwork{std::nullopt}, "Song", std::nullopt), true, {}, false);
    EXPECT_FALSE(noArt.artworkData.has_value());

    // The frame's own ratio is 8 / 4 = 2, while the glyph says 2.5. Expecting 2.5 below proves
    // that the aspect is taken from the payload and not measured on the image.
    const QImage frame(8, 4, QImage::Format_ARGB32);
    const auto captured = ActivityPillContent::from(
        payload(kit::glyph::Mirrored{"timer", 2.5}, std::nullopt, std::nullopt), false, frame, false);
    EXPECT_EQ(captured.glyph, Glyph::picture);
    EXPECT_EQ(captured.glyphSize, 22);
    EXPECT_EQ(captured.pictureAspect, 2.5);
    // Without a frame the glyph falls back to a symbol. The payload's kind is still sound here, so
    // the expected symbol follows from the mirrored glyph and not from the kind.
    const auto uncaptured = ActivityPillContent::from(
        payload(kit::glyph::Mirrored{"timer", 2.5}, std::nullopt, std::nullopt), false, std::nullopt, false);
    EXPECT_EQ(uncaptured.glyph, Glyph::symbol);
    EXPECT_EQ(uncaptured.symbolName.toStdString(), kit::symbol(ActivityKind::mirroredActivity));
}

TEST(ActivityPillContent, BarFillIsClampedAndNotANumberIsEmpty) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN needs its own row because its comparisons are false, so an ordinary clamp would let it
    // through. It also equals nothing, so a NaN fill would fail the check against 0.
    const std::pair<double, double> rows[] = {{0.5, 0.5}, {-0.2, 0}, {1.7, 1}, {nan, 0}};
    for (const auto& [fraction, fill] : rows) {
        const auto c = ActivityPillContent::from(
            payload(speaker, std::nullopt, std::nullopt, kit::trailing::Bar{fraction}), false, {}, false);
        EXPECT_EQ(c.trailing, Trailing::bar);
        EXPECT_EQ(c.barFill, fill) << fraction;
    }
}

TEST(ActivityPillContent, PercentIsTheDesignKitsWholePercentage) {
    // The percentage is rounded, not cut off: 0.29 * 100 is slightly below 29 in a double and
    // would give 28%, and 45875 / 65536 is about 0.699997 and would give 69%.
    const std::pair<double, const char*> rows[] = {{0.29, "29%"},
                                                   {0.567, "57%"},
                                                   {0.999, "100%"},
                                                   {1, "100%"},
                                                   // PulseAudio's volume after a change to 70 %
                                                   {45875.0 / 65536, "70%"},
                                                   {std::numeric_limits<double>::quiet_NaN(), "0%"}};
    for (const auto& [fraction, text] : rows) {
        const auto c = ActivityPillContent::from(
            payload(speaker, std::nullopt, std::nullopt, kit::trailing::Percent{fraction}), false, {}, false);
        EXPECT_EQ(c.trailing, Trailing::text);
        EXPECT_EQ(c.trailingText, QString(text)) << fraction;
    }
}

TEST(ActivityPillContent, PlayingFlagAndTransport) {
    const auto nowPlaying = [](kit::ActivityTrailing trailing, bool expanded, bool handler) {
        return ActivityPillContent::from(
            payload(kit::glyph::Artwork{}, "Song", "Band", std::move(trailing), ActivityKind::nowPlaying),
            expanded, {}, handler);
    };
    EXPECT_FALSE(nowPlaying(kit::trailing::Waveform{false}, true, true).isPlaying);
    // Any accessory other than a waveform counts as playing.
    EXPECT_TRUE(nowPlaying(kit::trailing::Text{"1:02"}, true, true).isPlaying);

    // The transport needs three things at once: a now playing activity, an expanded pill and a
    // handler. After this positive case, each check takes one of them away: first the expansion,
    // then the handler, and last the kind.
    EXPECT_TRUE(nowPlaying(kit::trailing::Waveform{true}, true, true).showsTransport);
    EXPECT_FALSE(nowPlaying(kit::trailing::Waveform{true}, false, true).showsTransport);
    EXPECT_FALSE(nowPlaying(kit::trailing::Waveform{true}, true, false).showsTransport);
    const auto sound = ActivityPillContent::from(
        payload(speaker, "Volume", std::nullopt, kit::trailing::Bar{0.5}, ActivityKind::sound), true, {},
        true);
    EXPECT_FALSE(sound.showsTransport);
}

} // namespace
} // namespace vumo::app
