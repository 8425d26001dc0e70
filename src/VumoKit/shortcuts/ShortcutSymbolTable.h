#pragma once

#include <array>
#include <string_view>

namespace vumo::kit {

// A keyword looked for in a shortcut's name and the system symbol shown for a name that holds it.
struct ShortcutSymbolRow {
    std::string_view keyword;
    std::string_view symbol;
};

// Walked from the top, so the more specific keywords come before the ones they contain ("screen
// record" before "record", "airdrop" before "air").
inline constexpr std::array<ShortcutSymbolRow, 55> shortcutSymbolTable{{
    {"timer", "timer"},
    {"alarm", "alarm"},
    {"stopwatch", "stopwatch"},
    {"do not disturb", "moon.fill"},
    {"dnd", "moon.fill"},
    {"focus", "moon.fill"},
    {"screenshot", "camera.viewfinder"},
    {"screen record", "record.circle"},
    {"record", "record.circle"},
    {"lock", "lock.fill"},
    {"sleep", "powersleep"},
    {"shut down", "power"},
    {"restart", "arrow.clockwise"},
    {"brightness", "sun.max.fill"},
    {"dark", "circle.lefthalf.filled"},
    {"light", "lightbulb.fill"},
    {"lamp", "lightbulb.fill"},
    {"volume", "speaker.wave.2.fill"},
    {"mute", "speaker.slash.fill"},
    {"wifi", "wifi"},
    {"bluetooth", "antenna.radiowaves.left.and.right"},
    {"airdrop", "airplayaudio"},
    {"airplane", "airplane"},
    {"vpn", "lock.shield"},
    {"note", "note.text"},
    {"reminder", "checklist"},
    {"todo", "checklist"},
    {"calendar", "calendar"},
    {"meeting", "video.fill"},
    {"zoom", "video.fill"},
    {"mail", "envelope.fill"},
    {"message", "message.fill"},
    {"music", "music.note"},
    {"play", "play.fill"},
    {"shazam", "shazam.logo"},
    {"podcast", "mic.fill"},
    {"battery", "battery.100"},
    {"low power", "battery.25"},
    {"charge", "bolt.fill"},
    {"purifier", "wind"},
    {"fan", "wind"},
    {"air", "wind"},
    {"temperature", "thermometer"},
    {"heat", "flame.fill"},
    {"home", "house.fill"},
    {"camera", "camera.fill"},
    {"photo", "photo.fill"},
    {"download", "arrow.down.circle.fill"},
    {"upload", "arrow.up.circle.fill"},
    {"trash", "trash.fill"},
    {"clean", "sparkles"},
    {"search", "magnifyingglass"},
    {"translate", "character.bubble"},
    {"weather", "cloud.sun.fill"},
    {"map", "map.fill"},
}};

// The symbol of a name no keyword matches.
inline constexpr std::string_view shortcutFallbackSymbol = "sparkles";

// The keywords that bring a shortcut forward when the first few are picked for a new user, most
// wanted first.
inline constexpr std::array<std::string_view, 24> shortcutSeedKeywords{
    "timer",    "focus",     "do not disturb", "dnd",        "screenshot", "screen recording",
    "lock",     "sleep",     "shut down",      "brightness", "volume",     "mute",
    "wifi",     "bluetooth", "airdrop",        "airplane",   "note",       "reminder",
    "calendar", "music",     "play",           "shazam",     "battery",    "low power",
};

} // namespace vumo::kit
