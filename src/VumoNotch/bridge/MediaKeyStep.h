#pragma once

#include "VumoPlatform/eventtap/MediaKey.h"

#include <optional>

namespace vumo::app {

// The level a media key moves.
enum class LevelChannel { volume, brightness, keyboardBacklight };

struct LevelStep {
    LevelChannel channel;
    double delta; // added to the current level; the service clamps the sum

    friend bool operator==(const LevelStep&, const LevelStep&) = default;
};

// Levels move by 1/16 per key press, 1/64 with Shift and Alt held.
inline constexpr double keyStep = 1.0 / 16;
inline constexpr double fineKeyStep = 1.0 / 64;

// The step a key press makes; none for the keys that move no level (mute and the transport keys).
std::optional<LevelStep> levelStep(platform::MediaKey key, bool fineAdjust);

} // namespace vumo::app
