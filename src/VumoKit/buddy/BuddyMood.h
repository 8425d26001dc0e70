#pragma once

#include "VumoKit/support/RawEnum.h"

#include <array>
#include <optional>
#include <string_view>

namespace vumo::kit {

// What the buddy shows: a prop for what the Mac is doing.
enum class BuddyMood {
    idle,
    listening,   // media is playing
    caffeinated, // kept awake
    asleep,      // a Focus is on
    tired,       // low battery
    charged,     // charging
};

template <>
struct EnumTable<BuddyMood> {
    static constexpr std::array cases{
        std::pair{BuddyMood::idle, std::string_view{"idle"}},
        std::pair{BuddyMood::listening, std::string_view{"listening"}},
        std::pair{BuddyMood::caffeinated, std::string_view{"caffeinated"}},
        std::pair{BuddyMood::asleep, std::string_view{"asleep"}},
        std::pair{BuddyMood::tired, std::string_view{"tired"}},
        std::pair{BuddyMood::charged, std::string_view{"charged"}},
    };
};

// Name of the system symbol drawn as the prop; the idle buddy holds none.
constexpr std::optional<std::string_view> symbol(BuddyMood mood) {
    switch (mood) {
    case BuddyMood::idle:
        return std::nullopt;
    case BuddyMood::listening:
        return "music.note";
    case BuddyMood::caffeinated:
        return "cup.and.saucer.fill";
    case BuddyMood::asleep:
        return "zzz";
    case BuddyMood::tired:
        return "battery.25";
    case BuddyMood::charged:
        return "bolt.fill";
    }
    return std::nullopt;
}

} // namespace vumo::kit
