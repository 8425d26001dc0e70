// The forecast service's answer, as the HTTP client hands it over: a JSON object.
#include "FuzzSupport.h"
#include "VumoPlatform/weather/linux/OpenMeteoWeatherService.h"

#include <QJsonDocument>
#include <QJsonObject>

VUMO_FUZZ_SET_UP

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QJsonDocument document = QJsonDocument::fromJson(vumo::fuzz::bytes(data, size));
    if (document.isObject()) {
        (void)vumo::platform::OpenMeteoWeatherService::parseForecast(document.object());
    }
    return 0;
}
