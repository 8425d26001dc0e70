/*
 * Maps a media key and the fine-adjust flag to a signed change of one level, from its arguments
 * alone; applying the delta is left to the caller.
 */
#include "VumoNotch/bridge/MediaKeyStep.h"

namespace vumo::app {

std::optional<LevelStep> levelStep(platform::MediaKey key, bool fineAdjust) {
    using platform::MediaKey;
    const double step = fineAdjust ? fineKeyStep : keyStep;
    switch (key) {
    case MediaKey::soundUp:
        return LevelStep{LevelChannel::volume, step};
    case MediaKey::soundDown:
        return LevelStep{LevelChannel::volume, -step};
    case MediaKey::brightnessUp:
        return LevelStep{LevelChannel::brightness, step};
    case MediaKey::brightnessDown:
        return LevelStep{LevelChannel::brightness, -step};
    case MediaKey::illuminationUp:
        return LevelStep{LevelChannel::keyboardBacklight, step};
    case MediaKey::illuminationDown:
        return LevelStep{LevelChannel::keyboardBacklight, -step};
    case MediaKey::mute:
    case MediaKey::play:
    case MediaKey::next:
    case MediaKey::previous:
    case MediaKey::fast:
    case MediaKey::rewind:
        return std::nullopt;
    }
    // Reached only by a value outside the listed keys; without it such a value would run off the
    // end of a non-void function, which is undefined behaviour.
    return std::nullopt;
}

} // namespace vumo::app
