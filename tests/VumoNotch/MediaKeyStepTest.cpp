/*
 * Pins how a media key and the fine flag become a level change: which level moves, in which
 * direction and by how much. Keys that control playback, and mute, give no step, so a caller can
 * tell them from level keys by the empty result.
 */
#include "VumoNotch/bridge/MediaKeyStep.h"

#include "VumoKit/support/RawEnum.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vumo;
using app::LevelChannel;
using app::LevelStep;
using platform::MediaKey;

TEST(MediaKeyStepTest, EachLevelKeyMovesItsLevelBySixteenthsOrSixtyFourthsWhenFine) {
    struct Row {
        MediaKey key;
        bool fine;
        std::optional<LevelStep> step;
    };
    // A normal step is 1/16 = 0.0625 and a fine one 1/64 = 0.015625, negative for the down keys.
    // Both are powers of two that a double holds exactly, so comparing for equality is sound.
    const std::vector<Row> rows{
        {MediaKey::soundUp, false, LevelStep{LevelChannel::volume, 0.0625}},
        {MediaKey::soundDown, false, LevelStep{LevelChannel::volume, -0.0625}},
        {MediaKey::soundUp, true, LevelStep{LevelChannel::volume, 0.015625}},
        {MediaKey::brightnessUp, false, LevelStep{LevelChannel::brightness, 0.0625}},
        {MediaKey::brightnessDown, true, LevelStep{LevelChannel::brightness, -0.015625}},
        {MediaKey::illuminationUp, false, LevelStep{LevelChannel::keyboardBacklight, 0.0625}},
        {MediaKey::illuminationDown, true, LevelStep{LevelChannel::keyboardBacklight, -0.015625}},
        {MediaKey::mute, false, std::nullopt},
        {MediaKey::play, false, std::nullopt},
        {MediaKey::next, true, std::nullopt},
        {MediaKey::previous, false, std::nullopt},
        {MediaKey::fast, false, std::nullopt},
        {MediaKey::rewind, false, std::nullopt},
    };
    for (const auto& row : rows) {
        // The key's raw name and the fine flag identify the failing row.
        EXPECT_EQ(app::levelStep(row.key, row.fine), row.step)
            << std::string(kit::rawValue(row.key)) << (row.fine ? " fine" : "");
    }
}
