#pragma once

#include "VumoKit/support/RawEnum.h"

namespace vumo::kit {

// Style of the level bar of the volume and brightness indicators. Stored by raw value, which is the case
// name.
enum class BarStyle { white, accent, glow, decibel };

template <>
struct EnumTable<BarStyle> {
    static constexpr std::array cases{
        std::pair{BarStyle::white, std::string_view{"white"}},
        std::pair{BarStyle::accent, std::string_view{"accent"}},
        std::pair{BarStyle::glow, std::string_view{"glow"}},
        std::pair{BarStyle::decibel, std::string_view{"decibel"}},
    };
};

} // namespace vumo::kit
