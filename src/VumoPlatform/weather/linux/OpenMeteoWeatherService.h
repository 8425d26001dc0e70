#pragma once

#include "VumoPlatform/network/JsonHttpClient.h"
#include "VumoPlatform/runtime/MainThread.h"
#include "VumoPlatform/weather/WeatherService.h"

#include <QJsonObject>
#include <QUrl>

namespace vumo::platform {

// The weather from an Open-Meteo-compatible forecast service, in degrees Celsius.
class OpenMeteoWeatherService final : public WeatherService {
public:
    static constexpr const char* errorDomain = "VumoWeatherError";

    // `base` is the forecast endpoint; `attributionPage` the service's licence page.
    OpenMeteoWeatherService(QUrl base, QUrl attributionPage);

    void weather(Coordinate at, std::function<void(ServiceResult<Weather>)> completion) override;
    void attribution(std::function<void(ServiceResult<Attribution>)> completion) override;

    // The request for the current conditions and today's high and low at `at`.
    static QUrl forecastURL(const QUrl& base, Coordinate at);
    // The weather in a forecast answer, or a failure in errorDomain when a required member is
    // missing or not a number, or holds a value no weather has (a temperature far outside any on
    // Earth, a weather code that is no code).
    static ServiceResult<Weather> parseForecast(const QJsonObject& answer);

private:
    QUrl m_base;
    QUrl m_attributionPage;
    LifetimeGuard m_guard;
    JsonHttpClient m_client;
};

} // namespace vumo::platform
