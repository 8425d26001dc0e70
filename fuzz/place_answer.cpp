// The place-name service's answer, as the HTTP client hands it over: a JSON object.
#include "FuzzSupport.h"
#include "VumoPlatform/location/linux/NominatimGeocoder.h"

#include <QJsonDocument>
#include <QJsonObject>

VUMO_FUZZ_SET_UP

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QJsonDocument document = QJsonDocument::fromJson(vumo::fuzz::bytes(data, size));
    if (document.isObject()) {
        (void)vumo::platform::NominatimGeocoder::parsePlace(document.object());
    }
    return 0;
}
