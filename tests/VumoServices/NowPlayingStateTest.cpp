/*
 * Pins down the rules of the playback state as a plain value: when it counts as empty, how a
 * position follows from the last report, and which key identifies an item. Nothing here reads a
 * clock, as position() is given the time to calculate for. The remaining tests cover the raw names
 * of the modes and the equality of media commands.
 */
#include "VumoServices/nowplaying/NowPlayingState.h"
#include "VumoServices/nowplaying/MediaCommand.h"

#include <gtest/gtest.h>

#include <cmath>

namespace now_playing_state_test {

using namespace vumo::services;
using vumo::kit::Date;

namespace {
const Date T = Date::fromSecondsSince1970(1'800'000'000.0);
}

TEST(NowPlayingState, EmptyStateHasNoKeyNoPositionAndOnlyTitleArtistAlbumMakeItNonEmpty) {
    NowPlayingState state;
    EXPECT_TRUE(state.isEmpty());
    EXPECT_EQ(state.itemKey(), "");
    EXPECT_EQ(state.position(T), std::nullopt);

    // Artwork and a bundle identifier alone do not describe an item, so the state still counts as
    // empty.
    state.artwork = QByteArray("png");
    state.bundleIdentifier = "mpv";
    EXPECT_TRUE(state.isEmpty());
    state.album = "";
    EXPECT_FALSE(state.isEmpty()) << "a present empty album counts";
}

TEST(NowPlayingState, PositionExtrapolatesFromTheLastReportAndClampsOnlyWhenMoving) {
    struct Row {
        std::optional<double> elapsed;
        bool stamped;
        double rate;
        std::optional<double> duration;
        double offset; // seconds after the stamp
        std::optional<double> expected;
    };
    // The position is elapsed + rate * offset. With rate 1, 10 + 5 = 15 is cut to the duration 12,
    // and 10 - 20 = -10 is raised to 0. At rate 0 the report is returned unchanged, even -3 or 30
    // against a duration of 12. Without a stamp nothing can be added, and without a duration there
    // is no upper limit.
    const Row rows[] = {
        {10, true, 1, 12, 1, 11},
        {10, true, 1, 12, 5, 12},
        {10, true, 1, 12, -20, 0},
        {10, true, 0, {}, 500, 10},
        {-3, true, 0, 12, 5, -3},
        {30, true, 0, 12, 5, 30},
        {10, false, 1, 12, 5, 10},
        {10, true, 2, {}, 1e6, 10 + 2e6},
        {10, true, -1, {}, 4, 6},
        {10, true, -1, {}, 40, 0},
        {std::nullopt, true, 1, 12, 1, std::nullopt},
    };
    for (const Row& row : rows) {
        NowPlayingState state;
        state.elapsed = row.elapsed;
        state.elapsedAsOf = row.stamped ? std::optional(T) : std::nullopt;
        state.playbackRate = row.rate;
        state.duration = row.duration;
        EXPECT_EQ(state.position(T + row.offset), row.expected)
            << "elapsed " << row.elapsed.value_or(NAN) << " rate " << row.rate << " offset " << row.offset;
    }
}

TEST(NowPlayingState, ItemKeyPrefersTheContentIdentifierElseJoinsThePresentPieces) {
    NowPlayingState state;
    state.title = "T";
    state.album = "L";
    EXPECT_EQ(state.itemKey(), "T|L");
    // A present but empty title still takes its place, which gives the leading bar. Earlier the
    // absent artist left no gap between title and album.
    state.title = "";
    state.artist = "A";
    EXPECT_EQ(state.itemKey(), "|A|L");
    state.contentItemIdentifier = "";
    EXPECT_EQ(state.itemKey(), "") << "an empty identifier still wins";
}

TEST(NowPlayingState, EqualityLooksAtEveryFieldIncludingArtworkBytes) {
    NowPlayingState a;
    a.title = "Song";
    // Both images are four bytes long and differ only in the last one, so comparing sizes would
    // not tell them apart.
    a.artwork = QByteArray("\x89PNG", 4);
    NowPlayingState b = a;
    EXPECT_EQ(a, b);
    b.artwork = QByteArray("\x89PNH", 4);
    EXPECT_NE(a, b);
    b = a;
    b.elapsedAsOf = T;
    EXPECT_NE(a, b);
}

TEST(MediaModes, RawValuesMatchExactlyAndNeverFallBackToUnknown) {
    using vumo::kit::fromRawValue;
    // Matching is case sensitive, and unknown text gives nullopt, so callers can tell it from a
    // real mode.
    EXPECT_EQ(fromRawValue<ShuffleMode>("collections"), ShuffleMode::collections);
    EXPECT_EQ(fromRawValue<ShuffleMode>("Items"), std::nullopt);
    EXPECT_EQ(fromRawValue<ShuffleMode>(""), std::nullopt);
    EXPECT_EQ(fromRawValue<RepeatMode>("one"), RepeatMode::one);
    EXPECT_EQ(fromRawValue<RepeatMode>("ALL"), std::nullopt);
}

TEST(MediaCommand, EqualWhenCaseAndValueAreEqual) {
    EXPECT_EQ(MediaCommand::seek(1.5), MediaCommand::seek(1.5));
    // Both commands carry 1.5, so equality has to compare the kind of command as well as its
    // value.
    EXPECT_NE(MediaCommand::seek(1.5), MediaCommand::speed(1.5));
    EXPECT_NE(MediaCommand::shuffle(ShuffleMode::off), MediaCommand::shuffle(ShuffleMode::items));
    EXPECT_NE(MediaCommand::play(), MediaCommand::pause());
}

} // namespace now_playing_state_test
