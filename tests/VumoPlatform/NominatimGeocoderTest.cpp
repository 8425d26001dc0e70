/*
 * Checks how a reverse geocoding request is built and how its JSON answer becomes placemarks,
 * without touching the network. reverseURL puts a position and a language into the query, and
 * parsePlace reads a locality and an area from the address object. The cases cover rounding, which
 * kind of place is preferred, and answers that name no place.
 */
#include "VumoPlatform/location/linux/NominatimGeocoder.h"

#include <QJsonDocument>
#include <QLocale>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace vumo::platform {
namespace {

using Placemark = ReverseGeocoder::Placemark;

TEST(NominatimGeocoder, AsksForTheTownAtTheFixInTheUsersLanguage) {
    const QLocale previous;
    // German writes a decimal comma, so this shows that the coordinates do not follow the default
    // locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QUrl url = NominatimGeocoder::reverseURL(QUrl("https://places.test/reverse"),
                                                   LocationFix{48.137154, -11.575490, {}}, "de-DE");
    // Restored before the checks, so later tests do not run under the German locale.
    QLocale::setDefault(previous);
    EXPECT_EQ(url.host() + url.path(), "places.test/reverse");
    // Compared as a list, so the order of the parameters counts too. Coordinates are rounded to
    // four decimals: 48.137154 becomes 48.1372.
    const QList<std::pair<QString, QString>> expected{{"format", "jsonv2"},
                                                      {"lat", "48.1372"},
                                                      {"lon", "-11.5755"},
                                                      {"zoom", "10"},
                                                      {"accept-language", "de-DE"}};
    EXPECT_EQ(QUrlQuery(url).queryItems(), expected);
}

TEST(NominatimGeocoder, TheLocalityIsTheCityElseTheTownVillageOrMunicipality) {
    const struct {
        const char* address;
        // An empty name counts as missing, so {"city": "", "town": "Bad Tölz"} gives the town. A
        // county is never used as the locality.
        std::optional<QString> locality;
        // Taken from the state alone. A state that is not text, such as 7, gives no area but
        // leaves the locality intact.
        std::optional<QString> area;
    } rows[] = {
        {R"({"city": "Berlin", "town": "T", "village": "V", "state": "Berlin"})", "Berlin", "Berlin"},
        {R"({"town": "Garmisch-Partenkirchen", "village": "V", "municipality": "M", "state": "Bayern"})",
         "Garmisch-Partenkirchen", "Bayern"},
        {R"({"village": "Grainau", "municipality": "M"})", "Grainau", std::nullopt},
        {R"({"municipality": "Gemeinde Aurach", "county": "Landkreis Ansbach", "state": "Bayern"})",
         "Gemeinde Aurach", "Bayern"},
        {R"({"city": "", "town": "Bad Tölz", "state": 7})", "Bad Tölz", std::nullopt},
        {R"({"county": "Nordfriesland", "state": "Schleswig-Holstein"})", std::nullopt, "Schleswig-Holstein"},
    };
    for (const auto& row : rows) {
        const QJsonObject answer{{"address", QJsonDocument::fromJson(row.address).object()}};
        const auto places = NominatimGeocoder::parsePlace(answer);
        // An address without a usable locality still yields one placemark, with just its area
        // filled.
        ASSERT_EQ(places.size(), 1u) << row.address;
        EXPECT_EQ(places[0], (Placemark{row.locality, row.area})) << row.address;
    }
}

TEST(NominatimGeocoder, AnswersWithoutAnAddressNameNoPlace) {
    // An error outweighs an address that comes with it, so "Nowhere" is not returned.
    for (const char* answer : {R"({"error": "Unable to geocode"})",
                               R"({"error": "Unable to geocode", "address": {"city": "Nowhere"}})", R"({})",
                               R"({"address": "Berlin"})", R"({"address": null})"}) {
        EXPECT_TRUE(NominatimGeocoder::parsePlace(QJsonDocument::fromJson(answer).object()).empty())
            << answer;
    }
}

} // namespace
} // namespace vumo::platform
