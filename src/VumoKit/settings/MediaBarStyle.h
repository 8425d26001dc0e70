#pragma once

#include "VumoKit/support/RawEnum.h"

namespace vumo::kit {

// Style of the media player's progress bar. Stored by raw value, which is the case name.
enum class MediaBarStyle { monochrome, colored, gradient };

template <>
struct EnumTable<MediaBarStyle> {
    static constexpr std::array cases{
        std::pair{MediaBarStyle::monochrome, std::string_view{"monochrome"}},
        std::pair{MediaBarStyle::colored, std::string_view{"colored"}},
        std::pair{MediaBarStyle::gradient, std::string_view{"gradient"}},
    };
};

} // namespace vumo::kit
