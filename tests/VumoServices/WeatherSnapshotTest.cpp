/*
 * Feeds a table of Celsius readings, target units and locales through WeatherSnapshot::formatted
 * and compares each result with the exact text expected, so that conversion, rounding, sign and
 * digit shapes are pinned together.
 */
#include "VumoServices/weather/WeatherSnapshot.h"

#include <gtest/gtest.h>

namespace vumo::services {
namespace {

TEST(WeatherSnapshotTest, FormatsWholeDegreesRoundingHalvesToEvenInTheLocalesDigits) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale arabic(QLocale::Arabic, QLocale::Egypt);
    struct Row {
        double celsius;
        TemperatureUnit unit;
        QLocale locale;
        QString expected;
    };
    // The reading is Celsius whatever the unit, and rounding comes after the conversion: 21.4 °C
    // is 70.52 °F and prints as 71, while rounding first would give 21 °C, 69.8 °F and so 70.
    // Results that round to zero from below, such as -0.4, must lose their minus sign.
    const Row rows[] = {
        {21.4, TemperatureUnit::celsius, english, QStringLiteral("21°C")},
        {20.5, TemperatureUnit::celsius, english, QStringLiteral("20°C")},
        {21.5, TemperatureUnit::celsius, english, QStringLiteral("22°C")},
        {-2.5, TemperatureUnit::celsius, english, QStringLiteral("-2°C")},
        {-0.4, TemperatureUnit::celsius, english, QStringLiteral("0°C")},
        {-0.5, TemperatureUnit::celsius, english, QStringLiteral("0°C")},
        {21.4, TemperatureUnit::fahrenheit, english, QStringLiteral("71°F")}, // 70.52 °F
        {2.5, TemperatureUnit::fahrenheit, english, QStringLiteral("36°F")},  // 36.5 °F
        {-17.5, TemperatureUnit::fahrenheit, english, QStringLiteral("0°F")}, // 0.5 °F
        {-18, TemperatureUnit::fahrenheit, english, QStringLiteral("0°F")},   // −0.4 °F
        {-40, TemperatureUnit::fahrenheit, english, QStringLiteral("-40°F")},
        {21.4, TemperatureUnit::celsius, german, QStringLiteral("21°C")},
        {-3.2, TemperatureUnit::celsius, german, QStringLiteral("-3°C")},
        {21.4, TemperatureUnit::celsius, arabic, QStringLiteral("٢١°C")},
        {21.4, TemperatureUnit::fahrenheit, arabic, QStringLiteral("٧١°F")},
    };
    for (const Row& row : rows) {
        // The rows share one assertion, so the trace tells which locale and reading failed.
        SCOPED_TRACE(row.locale.name().toStdString() + " " + std::to_string(row.celsius));
        EXPECT_EQ(WeatherSnapshot::formatted(row.celsius, row.unit, row.locale).toStdString(),
                  row.expected.toStdString());
    }
}

} // namespace
} // namespace vumo::services
