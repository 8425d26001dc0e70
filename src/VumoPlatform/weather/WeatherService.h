#pragma once

#include "VumoPlatform/network/ServiceError.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace vumo::platform {

// A forecast service: the current conditions and today's high and low at a coordinate, and the
// service's attribution. Main thread: calls return at once and their completions run later on the
// main thread, never after the service is destroyed.
class WeatherService {
public:
    struct Coordinate {
        double latitude = 0; // degrees
        double longitude = 0;

        friend bool operator==(const Coordinate&, const Coordinate&) = default;
    };

    // Temperatures in degrees Celsius.
    struct Weather {
        double temperature = 0;
        double apparentTemperature = 0;
        QString condition;  // "Partly cloudy"
        QString symbolName; // a symbol of the catalogue, in its day or night form
        bool isDaylight = true;
        // The first day of the daily forecast; none when the forecast has no day.
        std::optional<double> high;
        std::optional<double> low;

        friend bool operator==(const Weather&, const Weather&) = default;
    };

    struct Attribution {
        QUrl legalPageURL;
        // The service's combined attribution mark, dark variant; none when it has no mark.
        std::optional<QUrl> combinedMarkDarkURL;

        friend bool operator==(const Attribution&, const Attribution&) = default;
    };

    virtual ~WeatherService() = default;

    virtual void weather(Coordinate at, std::function<void(ServiceResult<Weather>)> completion) = 0;
    virtual void attribution(std::function<void(ServiceResult<Attribution>)> completion) = 0;
};

} // namespace vumo::platform
