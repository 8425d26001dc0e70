/*
 * Checks the arithmetic behind the media player's time display and the choice of colours for its
 * progress bar. The timing functions take values straight from a now-playing state, where a
 * duration or elapsed time may be absent, negative, infinite or not a number, and the tests fix a
 * usable result for each of these. The bar test covers scrubbing, the bar styles and a missing
 * tint. No state is shared between the tests.
 */
#include "VumoNotch/core/media/MediaBarFill.h"
#include "VumoNotch/core/media/MediaTiming.h"

#include "VumoUI/tokens/Vumo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vumo::app {
namespace {

using services::NowPlayingState;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Leaves the rate and the time of the reading at their defaults; a test that needs a moving
// position sets them itself.
NowPlayingState timing(std::optional<double> duration, std::optional<double> elapsed) {
    NowPlayingState state;
    state.title = QStringLiteral("Song");
    state.duration = duration;
    state.elapsed = elapsed;
    return state;
}

TEST(MediaTimingTest, TimeTextIsWholeMinutesAndTwoDigitSecondsAndNeverFails) {
    // Seconds are cut off and not rounded, so 59.9 gives 0:59, and minutes run on past the hour:
    // 3725 s is 62:05. The last row is 2^63, the first double too large for a signed 64-bit
    // integer, where a plain conversion would be undefined behaviour.
    const std::pair<double, const char*> rows[] = {
        {0, "0:00"},
        {59.9, "0:59"},
        {61, "1:01"},
        {600, "10:00"},
        {3725, "62:05"},
        {-3, "0:00"},
        {-0.5, "0:00"},
        {nan, "0:00"},
        {inf, "0:00"},
        {-inf, "0:00"},
        // Beyond a 64-bit count of seconds the count saturates: 2^63 − 1 s.
        {1e19, "153722867280912930:07"},
        {9223372036854775808.0, "153722867280912930:07"},
    };
    for (const auto& [seconds, text] : rows) {
        EXPECT_EQ(MediaTiming::timeText(seconds).toStdString(), text) << seconds;
    }
}

TEST(MediaTimingTest, SpanAndFractionCountAShortOrUnknownTrackAsOneSecond) {
    const std::pair<std::optional<double>, double> spans[] = {
        {std::nullopt, 1}, {0.4, 1}, {0, 1}, {-5, 1}, {nan, 1}, {inf, 1}, {200, 200},
    };
    for (const auto& [duration, span] : spans) {
        // The -99 only marks an absent duration in the failure message.
        EXPECT_EQ(MediaTiming::span(duration), span) << duration.value_or(-99);
    }
    struct Row {
        double position, span, fraction;
    };
    // The result stays between 0 and 1 even for an infinite position. A position that is not a
    // number gives 0, and so does 0 over 0, which plain division would turn into NaN.
    const Row fractions[] = {
        {100, 200, 0.5}, {-1, 200, 0}, {300, 200, 1}, {nan, 200, 0}, {inf, 1, 1}, {0, 0, 0}, {3, 1, 1},
    };
    for (const Row& row : fractions) {
        EXPECT_EQ(MediaTiming::fraction(row.position, row.span), row.fraction)
            << row.position << "/" << row.span;
    }
}

TEST(MediaTimingTest, NonFiniteTimesCountAsAbsent) {
    const kit::Date asOf = kit::Date::fromSecondsSince1970(1'000);
    NowPlayingState playing = timing(200, 50);
    playing.elapsedAsOf = asOf;
    playing.playbackRate = 1;
    // The position is the elapsed time plus the time since it was read, at the playback rate: 50 +
    // 10 = 60.
    EXPECT_EQ(MediaTiming::position(playing, asOf + 10), 60);
    // Past the end it stops at the duration; with a duration that is no number it runs on.
    EXPECT_EQ(MediaTiming::position(playing, asOf + 500), 200);
    playing.duration = nan;
    // With no usable duration to stop at, 50 + 500 gives 550.
    EXPECT_EQ(MediaTiming::position(playing, asOf + 500), 550);
    playing.elapsed = inf;
    EXPECT_EQ(MediaTiming::position(playing, asOf + 10), 0);
    EXPECT_EQ(MediaTiming::position(NowPlayingState(), asOf), 0);

    struct Row {
        std::optional<double> duration, elapsed;
        bool length, timing;
    };
    // A known length has to be finite and above zero. Known timing asks only that both values are
    // present and finite, so a duration of 0 or -1 passes there while it fails as a length.
    const Row rows[] = {
        {200, 50, true, true},
        {200, std::nullopt, true, false},
        {std::nullopt, 50, false, false},
        {0, 0, false, true},
        {-1, 0, false, true},
        {nan, 0, false, false},
        {inf, 0, false, false},
        {200, nan, true, false},
    };
    for (const Row& row : rows) {
        const NowPlayingState state = timing(row.duration, row.elapsed);
        SCOPED_TRACE(testing::Message() << row.duration.value_or(-99) << " " << row.elapsed.value_or(-99));
        EXPECT_EQ(MediaTiming::hasKnownLength(state), row.length);
        EXPECT_EQ(MediaTiming::hasKnownTiming(state), row.timing);
    }
}

TEST(MediaTimingTest, SkipsStayWithinTheTrack) {
    struct Row {
        double position;
        std::optional<double> duration;
        double back, forward;
    };
    // A skip is 15 seconds either way: from 100 it goes to 85 or 115. Going back needs no
    // duration, as it is limited by the start alone. Going forward is limited by the track's span,
    // so at 3 s in a track of unknown length it gives 1.
    const Row rows[] = {
        {10, 200, 0, 25},        // back from 10 s lands on the start, not before it
        {100, 200, 85, 115},     //
        {195, 200, 180, 200},    // 5 s before the end forward lands on the end exactly
        {0.2, 0.5, 0, 1},        // a track shorter than 1 s counts as 1 s long
        {3, std::nullopt, 0, 1}, // as does one of unknown length
    };
    for (const Row& row : rows) {
        EXPECT_EQ(MediaTiming::skipBackTarget(row.position), row.back) << row.position;
        EXPECT_EQ(MediaTiming::skipForwardTarget(row.position, row.duration), row.forward) << row.position;
    }
}

TEST(MediaBarFillTest, ScrubbingShowsTheAccentAndEachStyleFallsBackToStone) {
    namespace tokens = ui::Vumo;
    using kit::MediaBarStyle;
    const QColor stone = tokens::Stone::x200.toQColor();
    const QColor accent = tokens::Accent::x400.toQColor();
    const QColor tint(200, 40, 90);
    QColor faded = tint;
    // The expected colour is built with the same alpha setter, because QColor equality compares
    // alpha too.
    faded.setAlphaF(0.75F);
    struct Row {
        bool scrubbing;
        MediaBarStyle style;
        std::optional<QColor> tint;
        QColor leading, trailing;
    };
    // Scrubbing wins over style and tint, so its rows expect the accent at both ends. The gradient
    // runs from the tint at 75% opacity to the full tint; without a tint there is nothing to fade
    // and both ends are stone.
    const Row rows[] = {
        {true, MediaBarStyle::monochrome, tint, accent, accent},
        {true, MediaBarStyle::colored, tint, accent, accent},
        {true, MediaBarStyle::gradient, tint, accent, accent},
        {false, MediaBarStyle::monochrome, tint, stone, stone},
        {false, MediaBarStyle::colored, tint, tint, tint},
        {false, MediaBarStyle::colored, std::nullopt, stone, stone},
        {false, MediaBarStyle::gradient, tint, faded, tint},
        {false, MediaBarStyle::gradient, std::nullopt, stone, stone},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << row.scrubbing << " " << kit::rawValue(row.style) << " " << row.tint.has_value());
        const MediaBarFill fill = MediaBarFill::of(row.scrubbing, row.style, row.tint);
        EXPECT_EQ(fill.leading, row.leading);
        EXPECT_EQ(fill.trailing, row.trailing);
        // A fill is a gradient exactly when its two ends differ, so a gradient style without a
        // tint counts as plain.
        EXPECT_EQ(fill.isGradient(), row.leading != row.trailing);
    }
}

} // namespace
} // namespace vumo::app
