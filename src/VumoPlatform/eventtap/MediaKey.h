/*
 * Defines the media keys and converts between a key, its number and its name. The number travels
 * inside an event: SystemEvent::mediaKey() stores what rawValue() returns, and
 * mediaKeyFromRawValue() leads back from a number to a key. The enum, the array of keys and the
 * name table have to be extended together, since the reverse lookup sees only what the array
 * holds.
 */
#pragma once

#include "VumoKit/support/RawEnum.h"

#include <array>
#include <cstdint>
#include <optional>

namespace vumo::platform {

// The media keys, with the auxiliary-control key types that system-defined events carry.
enum class MediaKey : std::int32_t {
    // The numbers have gaps, at 4 to 6 and 8 to 15, so a range check cannot tell whether a number
    // is a key.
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
    // The comparison is done in 64 bits, so nothing is cut off: 7 gives mute, 4 gives nothing, and
    // neither does 4294967303, whose low 32 bits are 7.
    for (const auto key : allMediaKeys) {
        if (rawValue(key) == raw) {
            return key;
        }
    }
    return std::nullopt;
}

// Mute counts as volume here, although isInterceptable() on X11 leaves it out.
constexpr bool isVolume(MediaKey key) {
    return key == MediaKey::soundUp || key == MediaKey::soundDown || key == MediaKey::mute;
}
constexpr bool isBrightness(MediaKey key) {
    return key == MediaKey::brightnessUp || key == MediaKey::brightnessDown;
}
constexpr bool isIllumination(MediaKey key) {
    return key == MediaKey::illuminationUp || key == MediaKey::illuminationDown;
}
// The four groups do not overlap and together hold all twelve keys.
constexpr bool isTransport(MediaKey key) {
    return key == MediaKey::play || key == MediaKey::next || key == MediaKey::previous ||
           key == MediaKey::fast || key == MediaKey::rewind;
}

} // namespace vumo::platform

// The keys' case names, for the log; the key's raw value is the numeric key type above.
template <>
struct vumo::kit::EnumTable<vumo::platform::MediaKey> {
    using E = vumo::platform::MediaKey;
    static constexpr std::array cases{
        std::pair{E::soundUp, std::string_view{"soundUp"}},
        std::pair{E::soundDown, std::string_view{"soundDown"}},
        std::pair{E::brightnessUp, std::string_view{"brightnessUp"}},
        std::pair{E::brightnessDown, std::string_view{"brightnessDown"}},
        std::pair{E::mute, std::string_view{"mute"}},
        std::pair{E::play, std::string_view{"play"}},
        std::pair{E::next, std::string_view{"next"}},
        std::pair{E::previous, std::string_view{"previous"}},
        std::pair{E::fast, std::string_view{"fast"}},
        std::pair{E::rewind, std::string_view{"rewind"}},
        std::pair{E::illuminationUp, std::string_view{"illuminationUp"}},
        std::pair{E::illuminationDown, std::string_view{"illuminationDown"}},
    };
};
// A key added to only one of the two lists stops the build here.
static_assert(vumo::kit::EnumTable<vumo::platform::MediaKey>::cases.size() ==
              vumo::platform::allMediaKeys.size());
