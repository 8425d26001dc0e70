#pragma once

#include "VumoServices/weather/TemperatureUnit.h"
#include "VumoServices/weather/WeatherSnapshot.h"

#include <QLocale>
#include <QString>
#include <QUrl>

#include <optional>

namespace vumo::app {

// How the weather widget words what it reads. Main thread or any; no state.
struct WeatherReading {
    // Fahrenheit under the United States measurement system, Celsius under any other. There is no
    // setting: the locale decides, at every use.
    static services::TemperatureUnit preferredUnit(const QLocale& locale);

    // "H 24°C  ·  L 12°C"; empty unless the day's high and low are both known.
    static QString rangeLine(const services::WeatherSnapshot& snapshot, services::TemperatureUnit unit,
                             const QLocale& locale);

    // The attribution names the service by its site: the host of its legal page ("open-meteo.com"),
    // or "Weather" while the service named none.
    static QString attributionLabel(const std::optional<QUrl>& attributionURL);
    // "Weather data provided by open-meteo.com — click for sources"; empty without a page.
    static QString attributionHelp(const std::optional<QUrl>& attributionURL);
};

} // namespace vumo::app
