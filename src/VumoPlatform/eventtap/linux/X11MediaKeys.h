#pragma once

#include "VumoPlatform/eventtap/MediaKey.h"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

namespace vumo::platform {

// The X keysyms of the media keys.
inline constexpr std::array<std::pair<std::uint32_t, MediaKey>, 12> x11MediaKeysyms{{
    {0x1008FF13, MediaKey::soundUp},          // XF86AudioRaiseVolume
    {0x1008FF11, MediaKey::soundDown},        // XF86AudioLowerVolume
    {0x1008FF12, MediaKey::mute},             // XF86AudioMute
    {0x1008FF02, MediaKey::brightnessUp},     // XF86MonBrightnessUp
    {0x1008FF03, MediaKey::brightnessDown},   // XF86MonBrightnessDown
    {0x1008FF05, MediaKey::illuminationUp},   // XF86KbdBrightnessUp
    {0x1008FF06, MediaKey::illuminationDown}, // XF86KbdBrightnessDown
    {0x1008FF14, MediaKey::play},             // XF86AudioPlay
    {0x1008FF17, MediaKey::next},             // XF86AudioNext
    {0x1008FF16, MediaKey::previous},         // XF86AudioPrev
    {0x1008FF97, MediaKey::fast},             // XF86AudioForward
    {0x1008FF3E, MediaKey::rewind},           // XF86AudioRewind
}};

constexpr std::optional<MediaKey> mediaKeyForKeysym(std::uint32_t keysym) {
    for (const auto& [sym, key] : x11MediaKeysyms) {
        if (sym == keysym) {
            return key;
        }
    }
    return std::nullopt;
}

// Only keys the handler acts on are taken from the desktop: a grabbed key cannot be handed back to
// it, so mute and the transport keys are always left to it and only listened to.
constexpr bool isInterceptable(MediaKey key) {
    return key == MediaKey::soundUp || key == MediaKey::soundDown || isBrightness(key) || isIllumination(key);
}

} // namespace vumo::platform
