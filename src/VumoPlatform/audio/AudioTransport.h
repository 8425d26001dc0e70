/*
 * Names the ways an output device can be attached and pairs each with its raw text. The table
 * specialises a VumoKit template, so it stands outside the platform namespace and after the enum.
 */
#pragma once

#include "VumoKit/support/RawEnum.h"

#include <array>
#include <string_view>
#include <utility>

namespace vumo::platform {

// How an output device is attached. `virtual_` carries the raw value "virtual" (a C++ keyword).
enum class AudioTransport { builtIn, bluetooth, usb, hdmi, displayPort, airPlay, virtual_, other };

} // namespace vumo::platform

template <>
struct vumo::kit::EnumTable<vumo::platform::AudioTransport> {
    using T = vumo::platform::AudioTransport;
    // A new enumerator needs its own row; virtual_ is the one whose text differs from its name.
    static constexpr std::array cases{
        std::pair{T::builtIn, std::string_view{"builtIn"}},
        std::pair{T::bluetooth, std::string_view{"bluetooth"}},
        std::pair{T::usb, std::string_view{"usb"}},
        std::pair{T::hdmi, std::string_view{"hdmi"}},
        std::pair{T::displayPort, std::string_view{"displayPort"}},
        std::pair{T::airPlay, std::string_view{"airPlay"}},
        std::pair{T::virtual_, std::string_view{"virtual"}},
        std::pair{T::other, std::string_view{"other"}},
    };
};
