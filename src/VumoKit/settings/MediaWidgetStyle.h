#pragma once

#include "VumoKit/support/RawEnum.h"

namespace vumo::kit {

// Layout of the Desk's media player widget. Stored by raw value, which is the case name.
enum class MediaWidgetStyle { stacked, compact, artwork, minimal };

template <>
struct EnumTable<MediaWidgetStyle> {
    static constexpr std::array cases{
        std::pair{MediaWidgetStyle::stacked, std::string_view{"stacked"}},
        std::pair{MediaWidgetStyle::compact, std::string_view{"compact"}},
        std::pair{MediaWidgetStyle::artwork, std::string_view{"artwork"}},
        std::pair{MediaWidgetStyle::minimal, std::string_view{"minimal"}},
    };
};

} // namespace vumo::kit
