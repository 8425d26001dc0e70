/*
 * Words the forecast's range and attribution and picks the temperature unit, each result depending
 * only on the arguments. Both attribution texts go through the same host lookup, so they agree on
 * whether a service is named.
 */
#include "VumoNotch/desk/weather/WeatherReading.h"

namespace vumo::app {

namespace {

QString hostOf(const std::optional<QUrl>& url) {
    return url ? url->host() : QString();
}

} // namespace

services::TemperatureUnit WeatherReading::preferredUnit(const QLocale& locale) {
    // Qt reports the British imperial system as a separate value, so a United Kingdom locale gets
    // Celsius.
    return locale.measurementSystem() == QLocale::ImperialUSSystem ? services::TemperatureUnit::fahrenheit
                                                                   : services::TemperatureUnit::celsius;
}

QString WeatherReading::rangeLine(const services::WeatherSnapshot& snapshot, services::TemperatureUnit unit,
                                  const QLocale& locale) {
    // Both ends are required: a high of 24 with no low gives an empty line, not half a range.
    if (!snapshot.high || !snapshot.low) {
        return {};
    }
    return QStringLiteral("H ") + services::WeatherSnapshot::formatted(*snapshot.high, unit, locale) +
           QStringLiteral("  \u00B7  L ") + services::WeatherSnapshot::formatted(*snapshot.low, unit, locale);
}

QString WeatherReading::attributionLabel(const std::optional<QUrl>& attributionURL) {
    const QString host = hostOf(attributionURL);
    return host.isEmpty() ? QStringLiteral("Weather") : host;
}

QString WeatherReading::attributionHelp(const std::optional<QUrl>& attributionURL) {
    const QString host = hostOf(attributionURL);
    return host.isEmpty() ? QString()
                          : QStringLiteral("Weather data provided by ") + host +
                                QStringLiteral(" \u2014 click for sources");
}

} // namespace vumo::app
