#pragma once

#include "VumoPlatform/location/LocationManager.h"
#include "VumoPlatform/network/ServiceError.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vumo::platform {

// Turns a fix into place names. Main thread: the completion runs later on the main thread, never
// after the geocoder is destroyed.
class ReverseGeocoder {
public:
    struct Placemark {
        std::optional<QString> locality;           // the city, town or village
        std::optional<QString> administrativeArea; // the state or region

        friend bool operator==(const Placemark&, const Placemark&) = default;
    };

    virtual ~ReverseGeocoder() = default;
    // Best match first; empty when the service knows no place there.
    virtual void reverseGeocode(const LocationFix& fix,
                                std::function<void(ServiceResult<std::vector<Placemark>>)> completion) = 0;
};

} // namespace vumo::platform
