#pragma once

#include "VumoKit/support/RawEnum.h"

namespace vumo::kit {

// Whether the application may learn where the computer is, as the location manager reports it. The
// last answer the desktop gave is kept in the settings by raw value, which is the case name.
enum class LocationAuthorization { notDetermined, restricted, denied, authorizedAlways, authorizedWhenInUse };

template <>
struct EnumTable<LocationAuthorization> {
    static constexpr std::array cases{
        std::pair{LocationAuthorization::notDetermined, std::string_view{"notDetermined"}},
        std::pair{LocationAuthorization::restricted, std::string_view{"restricted"}},
        std::pair{LocationAuthorization::denied, std::string_view{"denied"}},
        std::pair{LocationAuthorization::authorizedAlways, std::string_view{"authorizedAlways"}},
        std::pair{LocationAuthorization::authorizedWhenInUse, std::string_view{"authorizedWhenInUse"}},
    };
};

} // namespace vumo::kit
