#pragma once

#include "VumoPlatform/location/ReverseGeocoder.h"
#include "VumoPlatform/network/JsonHttpClient.h"

#include <QJsonObject>
#include <QUrl>

namespace vumo::platform {

// Place names from a Nominatim-compatible reverse-geocoding service, in the user's language.
class NominatimGeocoder final : public ReverseGeocoder {
public:
    static constexpr const char* errorDomain = "VumoGeocodingError";

    // `base` is the service's reverse-lookup endpoint.
    explicit NominatimGeocoder(QUrl base);

    void reverseGeocode(const LocationFix& fix,
                        std::function<void(ServiceResult<std::vector<Placemark>>)> completion) override;

    // The request for the town-level place at `fix`, its names in `language` (a BCP 47 tag).
    static QUrl reverseURL(const QUrl& base, const LocationFix& fix, const QString& language);
    // The place in an answer; none when the service knows no place there.
    static std::vector<Placemark> parsePlace(const QJsonObject& answer);

private:
    QUrl m_base;
    JsonHttpClient m_client;
};

} // namespace vumo::platform
