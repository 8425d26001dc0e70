/*
 * Defines the tie positions along the notch, with their raw values and display labels.
 */
#pragma once

#include "VumoKit/support/RawEnum.h"

#include <array>
#include <string_view>

namespace vumo::kit {

// Where along the notch the buddy's thread is tied.
enum class NotchBuddySide {
    left,
    center,
    right,
};

template <>
struct EnumTable<NotchBuddySide> {
    // The length is deduced, so a side left out here still compiles.
    static constexpr std::array cases{
        std::pair{NotchBuddySide::left, std::string_view{"left"}},
        std::pair{NotchBuddySide::center, std::string_view{"center"}},
        std::pair{NotchBuddySide::right, std::string_view{"right"}},
    };
};

constexpr std::string_view displayName(NotchBuddySide side) {
    switch (side) {
    case NotchBuddySide::left:
        return "Left";
    // The label differs from the raw value "center", so the two aren't interchangeable.
    case NotchBuddySide::center:
        return "Middle";
    case NotchBuddySide::right:
        return "Right";
    }
    // Only a value that is no enumerator gets here.
    return {};
}

} // namespace vumo::kit
