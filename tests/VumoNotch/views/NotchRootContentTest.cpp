/*
 * Checks how NotchRootContent::from turns a bundle of inputs into the values the notch's root view
 * draws: which view shows, whether it is expanded or hidden, the pill's bars and glyph, the
 * surface size, the padding and the outline. The tests build an Inputs, call from and compare the
 * results, with no model or window behind them. Several reuse one Inputs and change only the state
 * between calls, so the rest of the setup holds for the later cases too.
 */
#include "VumoNotch/views/NotchRootContent.h"

#include <gtest/gtest.h>

namespace vumo::app {
namespace {

using kit::ActivityKind;
using kit::ActivityPriority;
using kit::NotchState;
using View = NotchRootContent::View;

// Builds an activity that varies only in kind, priority and leading glyph. The artwork default
// serves the state table, which does not check glyphs.
kit::ActivityPayload payload(ActivityKind kind, ActivityPriority priority,
                             kit::ActivityGlyph leading = kit::glyph::Artwork{}) {
    return kit::ActivityPayload(kit::Uuid(), kind, priority, std::nullopt, std::move(leading), "Title",
                                std::nullopt, kit::trailing::Waveform{true}, 2, std::nullopt, kit::Date());
}

// Wraps a state in a fixed 300 by 32 content size, so the cases differ only in state, lanes and
// hovering. Inputs not set here keep their defaults.
NotchRootContent contentFor(NotchState state, std::size_t lanes = 0, bool hovering = false) {
    NotchRootContent::Inputs in;
    in.state = std::move(state);
    in.contentSize = {300, 32};
    in.dragLaneCount = lanes;
    in.isHovering = hovering;
    return NotchRootContent::from(in);
}

// Closed and hidden both map to View::none and are told apart by the hidden flag alone. A drop
// with 0 or 1 lanes gets the hint, and one with 2 gets the lanes.
TEST(NotchRootContent, EachStateGetsItsView) {
    const auto ambient = payload(ActivityKind::nowPlaying, ActivityPriority::ambient);
    const auto queuedMedia = payload(ActivityKind::nowPlaying, ActivityPriority::queued);
    const auto sound = payload(ActivityKind::sound, ActivityPriority::interrupt);
    struct Row {
        const char* name;
        NotchState state;
        std::size_t lanes;
        View view;
        bool expanded;
    };
    const Row rows[] = {
        {"closed", NotchState::closed(), 0, View::none, false},
        {"hidden", NotchState::hidden(), 0, View::none, false},
        {"ambient media", NotchState::activity(ambient), 0, View::ambientMedia, false},
        {"ambient media peek", NotchState::peek(ambient), 0, View::ambientMedia, false},
        // Only ambient now playing rests as the media row; a queued one is an ordinary pill.
        {"queued media", NotchState::activity(queuedMedia), 0, View::pill, false},
        {"sound", NotchState::activity(sound), 0, View::pill, false},
        {"expanded media, any priority", NotchState::activityExpanded(queuedMedia), 0, View::mediaCard,
         false},
        {"expanded sound", NotchState::activityExpanded(sound), 0, View::pill, true},
        {"open", NotchState::open(kit::RudaTab::ruda), 0, View::ruda, false},
        {"drop without lanes", NotchState::dropTarget(), 0, View::dropHint, false},
        {"drop with one lane", NotchState::dropTarget(), 1, View::dropHint, false},
        {"drop with lanes", NotchState::dropTarget(), 2, View::dropLanes, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto c = contentFor(row.state, row.lanes);
        EXPECT_EQ(c.view, row.view);
        EXPECT_EQ(c.expanded, row.expanded);
        EXPECT_EQ(c.hidden, row.state.tag() == NotchState::Tag::hidden);
    }
    // Hovering expands the ambient media row though its state is still a plain activity; the same
    // state in the table, without hovering, is not expanded.
    EXPECT_TRUE(contentFor(NotchState::activity(ambient), 0, true).expanded);
    EXPECT_EQ(contentFor(NotchState::activity(sound)).appearScale, 0.92);
    EXPECT_EQ(contentFor(NotchState::activityExpanded(sound)).appearScale, 0.96);
}

TEST(NotchRootContent, TheVolumeAndBrightnessPillsDrawTheirBarsAsTheUserChose) {
    NotchRootContent::Inputs in;
    in.contentSize = {300, 32};
    // The two settings differ in both style and speed, so mixing up the sound and display bars
    // would fail in either column.
    in.soundBar = {kit::BarStyle::decibel, kit::HUDSpeed::smooth};
    in.displayBar = {kit::BarStyle::glow, kit::HUDSpeed::instant};
    struct Row {
        ActivityKind kind;
        bool expanded;
        const char* style;
        const char* speed;
    };
    const Row rows[] = {
        {ActivityKind::sound, false, "decibel", "smooth"},
        {ActivityKind::sound, true, "decibel", "smooth"},
        {ActivityKind::display, false, "glow", "instant"},
        // Any other bar keeps the plain look.
        {ActivityKind::keyboardBacklight, false, "white", "instant"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(kit::rawValue(row.kind)) + (row.expanded ? " expanded" : ""));
        const auto shown =
            kit::ActivityPayload(kit::Uuid(), row.kind, ActivityPriority::interrupt, std::nullopt,
                                 kit::glyph::Symbol{"sun.max.fill"}, "Title", std::nullopt,
                                 kit::trailing::Bar{0.4}, 2, std::nullopt, kit::Date());
        in.state = row.expanded ? NotchState::activityExpanded(shown) : NotchState::activity(shown);
        const auto c = NotchRootContent::from(in);
        EXPECT_EQ(c.pill.barStyle, row.style);
        EXPECT_EQ(c.pill.barSpeed, row.speed);
    }
}

TEST(NotchRootContent, SurfaceHoldsTheFlaresAndContentIsPadded) {
    NotchRootContent::Inputs in;
    in.state = NotchState::closed();
    in.contentSize = {185, 32};
    in.contentPaddingSetting = 10;
    in.contrastOutline = false;
    auto c = NotchRootContent::from(in);
    // The surface is wider than the content by a 6 pt flare on each side: 185 + 12 = 197, while
    // the height stays 32. The flare is also added to the padding setting, as the content must
    // clear it first: 10 + 6 = 16.
    EXPECT_EQ(c.surfaceSize, (kit::Size{197, 32}));
    EXPECT_EQ(c.contentPadding, 16);
    EXPECT_FALSE(c.contrastOutline);
    // The open drawer leaves the setting of 10 out and keeps only the 6 pt flare.
    in.state = NotchState::open(kit::RudaTab::tray);
    EXPECT_EQ(NotchRootContent::from(in).contentPadding, 6);
}

TEST(NotchRootContent, MirroredGlyphTakesTheFrameOfItsSourceOnly) {
    const QImage frame(10, 5, QImage::Format_ARGB32);
    NotchRootContent::Inputs in;
    // Has a picture for the id "timer" only, so the "maps" glyph further down must fall back to a
    // symbol. It captures frame by reference, so frame has to outlive each call to from.
    in.mirroredFrame = [&](const std::string& id) -> std::optional<QImage> {
        return id == "timer" ? std::optional<QImage>(frame) : std::nullopt;
    };
    in.state = NotchState::activity(
        payload(ActivityKind::mirroredActivity, ActivityPriority::queued, kit::glyph::Mirrored{"timer", 2}));
    EXPECT_EQ(NotchRootContent::from(in).pill.glyph, ActivityPillContent::Glyph::picture);
    in.state = NotchState::activity(
        payload(ActivityKind::mirroredActivity, ActivityPriority::queued, kit::glyph::Mirrored{"maps", 2}));
    EXPECT_EQ(NotchRootContent::from(in).pill.glyph, ActivityPillContent::Glyph::symbol);
}

TEST(NotchRootContent, OutlineHangsCentredAndLeavesTheCornersOut) {
    NotchRootContent::Inputs in;
    in.contentSize = {185, 32};
    const auto c = NotchRootContent::from(in);
    // The outline is centred in the width it is given: a 197 pt surface in 221 leaves (221 - 197)
    // / 2 = 12 on each side, which puts its middle at 110.5.
    const QPainterPath outline = c.outline(221); // the closed canvas: content + 24
    EXPECT_TRUE(outline.contains(QPointF(110.5, 16)));
    // The surface spans 12 to 209; the body between the 6 pt flares spans 18 to 203.
    EXPECT_TRUE(outline.contains(QPointF(17, 0.5))); // the flared top corner
    EXPECT_FALSE(outline.contains(QPointF(13, 10))); // beside the body, below the flare
    EXPECT_FALSE(outline.contains(QPointF(19, 31))); // outside the rounded bottom corner
    EXPECT_TRUE(outline.contains(QPointF(19, 16)));
    EXPECT_FALSE(outline.contains(QPointF(110, 33)));
}

} // namespace
} // namespace vumo::app
