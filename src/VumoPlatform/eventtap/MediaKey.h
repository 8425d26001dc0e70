#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace vumo::platform {

// The media keys, with the auxiliary-control key types that system-defined events carry.
enum class MediaKey : std::int32_t {
    soundUp = 0,
    soundDown = 1,
    brightnessUp = 2,
    brightnessDown = 3,
    mute = 7,
    play = 16,
    next = 17,
    previous = 18,
    fast = 19,
    rewind = 20,
    illuminationUp = 21,
    illuminationDown = 22,
};

inline constexpr std::array allMediaKeys{
    MediaKey::soundUp, MediaKey::soundDown, MediaKey::brightnessUp,   MediaKey::brightnessDown,
    MediaKey::mute,    MediaKey::play,      MediaKey::next,           MediaKey::previous,
    MediaKey::fast,    MediaKey::rewind,    MediaKey::illuminationUp, MediaKey::illuminationDown,
};

constexpr std::int32_t rawValue(MediaKey key) {
    return static_cast<std::int32_t>(key);
}

// Exactly the twelve key types; nothing for any other value.
constexpr std::optional<MediaKey> mediaKeyFromRawValue(std::int64_t raw) {
    for (const auto key : allMediaKeys) {
        if (rawValue(key) == raw) {
            return key;
        }
    }
    return std::nullopt;
}

constexpr bool isVolume(MediaKey key) {
    return key == MediaKey::soundUp || key == MediaKey::soundDown || key == MediaKey::mute;
}
constexpr bool isBrightness(MediaKey key) {
    return key == MediaKey::brightnessUp || key == MediaKey::brightnessDown;
}
constexpr bool isIllumination(MediaKey key) {
    return key == MediaKey::illuminationUp || key == MediaKey::illuminationDown;
}
constexpr bool isTransport(MediaKey key) {
    return key == MediaKey::play || key == MediaKey::next || key == MediaKey::previous ||
           key == MediaKey::fast || key == MediaKey::rewind;
}

} // namespace vumo::platform
