#include "VumoServices/weather/WeatherSnapshot.h"

#include <cmath>

namespace vumo::services {

QString WeatherSnapshot::formatted(double celsius, TemperatureUnit unit, const QLocale& locale) {
    const bool fahrenheit = unit == TemperatureUnit::fahrenheit;
    const double degrees = fahrenheit ? celsius * 9.0 / 5.0 + 32.0 : celsius;
    // Rounded here: QLocale rounds a half away from zero.
    double whole = std::nearbyint(degrees);
    if (whole == 0) {
        whole = 0; // a slight frost rounds to −0, which must not read "−0"
    }
    return locale.toString(whole, 'f', 0) + (fahrenheit ? QStringLiteral("°F") : QStringLiteral("°C"));
}

} // namespace vumo::services
