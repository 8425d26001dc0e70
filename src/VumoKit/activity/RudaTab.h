#pragma once

#include "VumoKit/support/RawEnum.h"

#include <array>
#include <string_view>
#include <utility>

namespace vumo::kit {

// The two tabs of the open drawer: the Desk of widgets and the file Tray.
enum class RudaTab {
    ruda,
    tray,
};

template <>
struct EnumTable<RudaTab> {
    static constexpr std::array cases{
        std::pair{RudaTab::ruda, std::string_view{"ruda"}},
        std::pair{RudaTab::tray, std::string_view{"tray"}},
    };
};

} // namespace vumo::kit
