/*
 * Defines the repeat modes and gives each its text form by specializing EnumTable.
 */
#pragma once

#include "VumoKit/support/RawEnum.h"

#include <array>
#include <string_view>
#include <utility>

namespace vumo::services {

enum class RepeatMode { off, one, all, unknown };

} // namespace vumo::services

template <>
struct vumo::kit::EnumTable<vumo::services::RepeatMode> {
    using E = vumo::services::RepeatMode;
    // A mode added to the enum needs its own pair here.
    static constexpr std::array cases{
        std::pair{E::off, std::string_view{"off"}}, std::pair{E::one, std::string_view{"one"}},
        std::pair{E::all, std::string_view{"all"}}, std::pair{E::unknown, std::string_view{"unknown"}}};
};
