#pragma once

#include "VumoKit/support/Date.h"
#include "VumoServices/weather/TemperatureUnit.h"

#include <QLocale>
#include <QString>

#include <optional>

namespace vumo::services {

// The weather of one fetch, temperatures in degrees Celsius. Each fetch makes a new value, told
// apart by `fetchedAt` even when the weather stayed the same.
struct WeatherSnapshot {
    double temperature = 0;
    double apparentTemperature = 0;
    QString condition;
    QString symbolName;
    bool isDaylight = true;
    // Today's forecast; none when the service sent no day.
    std::optional<double> high;
    std::optional<double> low;
    // The place the weather is for; none while its name is unknown.
    std::optional<QString> locationName;
    kit::Date fetchedAt;

    friend bool operator==(const WeatherSnapshot&, const WeatherSnapshot&) = default;

    // "21°C", "71°F": whole degrees, a half rounded to the even neighbour, in the locale's digits.
    static QString formatted(double celsius, TemperatureUnit unit, const QLocale& locale = QLocale::system());
};

} // namespace vumo::services
