/*
 * Defines the shuffle modes and gives each its text form by specializing EnumTable.
 */
#pragma once

#include "VumoKit/support/RawEnum.h"

#include <array>
#include <string_view>
#include <utility>

namespace vumo::services {

enum class ShuffleMode { off, items, collections, unknown };

} // namespace vumo::services

template <>
struct vumo::kit::EnumTable<vumo::services::ShuffleMode> {
    using E = vumo::services::ShuffleMode;
    // The array's size is deduced from the pairs, and nothing here ties it to the enum, so a new
    // mode must be added in both places.
    static constexpr std::array cases{std::pair{E::off, std::string_view{"off"}},
                                      std::pair{E::items, std::string_view{"items"}},
                                      std::pair{E::collections, std::string_view{"collections"}},
                                      std::pair{E::unknown, std::string_view{"unknown"}}};
};
