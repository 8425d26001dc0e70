/*
 * Maps a numeric weather code to a fixed text and a pair of symbol names. One constant table
 * serves both functions: weatherCodeTable() exposes it whole, and weatherCodeRow() finds a single
 * row by binary search, with a general row kept outside the table as the fallback.
 */
#include "VumoPlatform/weather/WeatherCodes.h"

#include <algorithm>
#include <array>

namespace vumo::platform {

namespace {

// Rows must stay in ascending order of code, since the binary search relies on it. The size in the
// type must match the rows: set too high, it would leave trailing rows with code 0 and break that
// order.
constexpr std::array<WeatherCodeRow, 28> rows{{
    {0, "Clear", "sun.max.fill", "moon.stars.fill"},
    {1, "Mostly clear", "sun.max.fill", "moon.stars.fill"},
    {2, "Partly cloudy", "cloud.sun.fill", "cloud.moon.fill"},
    {3, "Cloudy", "cloud.fill", "cloud.fill"},
    {45, "Fog", "cloud.fog.fill", "cloud.fog.fill"},
    {48, "Freezing fog", "cloud.fog.fill", "cloud.fog.fill"},
    {51, "Light drizzle", "cloud.drizzle.fill", "cloud.drizzle.fill"},
    {53, "Drizzle", "cloud.drizzle.fill", "cloud.drizzle.fill"},
    {55, "Heavy drizzle", "cloud.drizzle.fill", "cloud.drizzle.fill"},
    {56, "Freezing drizzle", "cloud.sleet.fill", "cloud.sleet.fill"},
    {57, "Freezing drizzle", "cloud.sleet.fill", "cloud.sleet.fill"},
    {61, "Light rain", "cloud.rain.fill", "cloud.rain.fill"},
    {63, "Rain", "cloud.rain.fill", "cloud.rain.fill"},
    {65, "Heavy rain", "cloud.heavyrain.fill", "cloud.heavyrain.fill"},
    {66, "Freezing rain", "cloud.sleet.fill", "cloud.sleet.fill"},
    {67, "Freezing rain", "cloud.sleet.fill", "cloud.sleet.fill"},
    {71, "Light snow", "cloud.snow.fill", "cloud.snow.fill"},
    {73, "Snow", "cloud.snow.fill", "cloud.snow.fill"},
    {75, "Heavy snow", "snowflake", "snowflake"},
    {77, "Snow grains", "snowflake", "snowflake"},
    {80, "Light showers", "cloud.sun.rain.fill", "cloud.moon.rain.fill"},
    {81, "Showers", "cloud.sun.rain.fill", "cloud.moon.rain.fill"},
    {82, "Heavy showers", "cloud.heavyrain.fill", "cloud.heavyrain.fill"},
    {85, "Snow showers", "cloud.snow.fill", "cloud.snow.fill"},
    {86, "Heavy snow showers", "cloud.snow.fill", "cloud.snow.fill"},
    {95, "Thunderstorms", "cloud.bolt.rain.fill", "cloud.bolt.rain.fill"},
    {96, "Thunderstorms with hail", "cloud.hail.fill", "cloud.hail.fill"},
    {99, "Thunderstorms with hail", "cloud.hail.fill", "cloud.hail.fill"},
}};

// A code outside the table still shows a symbol and a text rather than nothing.
constexpr WeatherCodeRow generalRow{-1, "Unknown conditions", "thermometer", "thermometer"};

} // namespace

std::span<const WeatherCodeRow> weatherCodeTable() {
    return rows;
}

const WeatherCodeRow& weatherCodeRow(int code) {
    const auto found = std::lower_bound(rows.begin(), rows.end(), code,
                                        [](const WeatherCodeRow& row, int c) { return row.code < c; });
    // The search gives the first row whose code is not less than the one asked, so equality still
    // has to be checked: 50 lands on the row for 51 and gets the general row, as does 100, which
    // lands on the end.
    return found != rows.end() && found->code == code ? *found : generalRow;
}

} // namespace vumo::platform
