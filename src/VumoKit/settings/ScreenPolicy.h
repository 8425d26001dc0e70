#pragma once

#include "VumoKit/support/RawEnum.h"

namespace vumo::kit {

// Which screens get a notch panel. Stored by raw value, which is the case name.
enum class ScreenPolicy { notchedOnly, primaryOnly, allScreens };

template <>
struct EnumTable<ScreenPolicy> {
    static constexpr std::array cases{
        std::pair{ScreenPolicy::notchedOnly, std::string_view{"notchedOnly"}},
        std::pair{ScreenPolicy::primaryOnly, std::string_view{"primaryOnly"}},
        std::pair{ScreenPolicy::allScreens, std::string_view{"allScreens"}},
    };
};

} // namespace vumo::kit
