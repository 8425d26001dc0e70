#pragma once

#include <QString>

#include <span>
#include <string_view>

namespace vumo::platform {

// What a WMO weather interpretation code (as forecast services report the current weather) says:
// its text and its symbol, by day and by night.
struct WeatherCodeRow {
    int code = 0;
    std::string_view condition;   // "Partly cloudy"
    std::string_view daySymbol;   // a name of the symbol catalogue
    std::string_view nightSymbol; // the same for the night, or the day symbol again
};

// Every code the services document, ascending.
std::span<const WeatherCodeRow> weatherCodeTable();
// The row for `code`; a code the table lacks gets the general row ("Unknown conditions").
const WeatherCodeRow& weatherCodeRow(int code);

} // namespace vumo::platform
