#pragma once

#include "VumoKit/support/RawEnum.h"

namespace vumo::kit {

// Animation speed of the volume and brightness indicators. Stored by raw value, which is the case name.
enum class HUDSpeed { smooth, fast, instant };

template <>
struct EnumTable<HUDSpeed> {
    static constexpr std::array cases{
        std::pair{HUDSpeed::smooth, std::string_view{"smooth"}},
        std::pair{HUDSpeed::fast, std::string_view{"fast"}},
        std::pair{HUDSpeed::instant, std::string_view{"instant"}},
    };
};

} // namespace vumo::kit
