/*
 * Checks the table of weather codes and the lookup into it. One test walks the table against a
 * fixed list of codes; the other looks up single rows and codes outside that list.
 */
#include "VumoPlatform/weather/WeatherCodes.h"

#include <gtest/gtest.h>

namespace vumo::platform {
namespace {

TEST(WeatherCodes, EveryDocumentedCodeHasItsOwnRowInAscendingOrder) {
    const std::vector<int> documented{0,  1,  2,  3,  45, 48, 51, 53, 55, 56, 57, 61, 63, 65,
                                      66, 67, 71, 73, 75, 77, 80, 81, 82, 85, 86, 95, 96, 99};
    std::vector<int> codes;
    for (const auto& row : weatherCodeTable()) {
        codes.push_back(row.code);
        // Comparing addresses shows that the lookup returns the table's own row, and would also
        // expose a code entered twice.
        EXPECT_EQ(&weatherCodeRow(row.code), &row) << row.code;
        EXPECT_FALSE(row.condition.empty()) << row.code;
    }
    EXPECT_EQ(codes, documented);
}

TEST(WeatherCodes, RowsGiveTextAndTheSymbolOfTheTimeOfDay) {
    const auto& partlyCloudy = weatherCodeRow(2);
    EXPECT_EQ(partlyCloudy.condition, "Partly cloudy");
    EXPECT_EQ(partlyCloudy.daySymbol, "cloud.sun.fill");
    EXPECT_EQ(partlyCloudy.nightSymbol, "cloud.moon.fill");
    EXPECT_EQ(weatherCodeRow(65).condition, "Heavy rain");

    // These lie below, between and above the known codes; 4, for example, falls between 3 and 45.
    for (const int unknown : {-1, 4, 50, 98, 100, 1000}) {
        const auto& row = weatherCodeRow(unknown);
        EXPECT_EQ(row.condition, "Unknown conditions") << unknown;
        EXPECT_FALSE(row.daySymbol.empty());
        EXPECT_FALSE(row.nightSymbol.empty());
    }
}

} // namespace
} // namespace vumo::platform
