/*
 * Checks the reverse geocoder against a local HTTP server that answers with recorded fixtures. The
 * tests look at both ends: the query the server received, and the places or the error handed to
 * the completion. A fix goes out as rounded coordinates, and the answer becomes a list of places
 * that may be empty. Failures keep the split of the JSON client beneath: an HTTP error belongs to
 * the geocoder's domain, a failed connection to the network's.
 */
#include "VumoPlatform/location/linux/NominatimGeocoder.h"

#include "support/HttpTestServer.h"
#include "support/WaitUntil.h"

#include <QNetworkReply>
#include <QRegularExpression>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace vumo::platform {
namespace {

using test::HttpTestServer;
using Placemark = ReverseGeocoder::Placemark;
using Places = std::vector<Placemark>;

// Waits for the answer by running the event loop. Unlike the JSON client's helper it does not mind
// a completion that runs inside the call.
ServiceResult<Places> placesAt(ReverseGeocoder& geocoder, LocationFix fix) {
    std::optional<ServiceResult<Places>> result;
    geocoder.reverseGeocode(fix, [&](ServiceResult<Places> answer) { result = std::move(answer); });
    EXPECT_TRUE(test::waitUntil([&] { return result.has_value(); }));
    return result.value_or(ServiceError{"no answer", 0, {}, {}});
}

TEST(NominatimGeocoderOnLoopbackServer, AsksForTheTownAtTheFix) {
    HttpTestServer server;
    server.serveFixture("/reverse", "weather/place.json");
    NominatimGeocoder geocoder(server.url("/reverse"));

    ASSERT_TRUE(std::holds_alternative<Places>(placesAt(geocoder, {52.5173885, 13.3951309, {}})));
    ASSERT_EQ(server.requests().size(), 1u);
    const auto& request = server.requests()[0];
    EXPECT_EQ(request.query.queryItemValue("format"), "jsonv2");
    // Coordinates are sent with four decimals, rounded and not cut off: 52.5173885 becomes
    // 52.5174, and 13.3951309 becomes 13.3951.
    EXPECT_EQ(request.query.queryItemValue("lat"), "52.5174");
    EXPECT_EQ(request.query.queryItemValue("lon"), "13.3951");
    EXPECT_EQ(request.query.queryItemValue("zoom"), "10");
    // A language tag the service understands, also under the C locale.
    const QString language = request.query.queryItemValue("accept-language");
    // Accepts tags such as de or de-DE, but neither "C" nor a locale name with an underscore such
    // as en_US.
    EXPECT_TRUE(QRegularExpression(R"(^[a-z]{2,3}(-[A-Za-z0-9]+)*$)").match(language).hasMatch())
        << language.toStdString();
    EXPECT_EQ(request.headers.value("user-agent"), JsonHttpClient::userAgent());
}

TEST(NominatimGeocoderOnLoopbackServer, NamesThePlaceOrNone) {
    // An unknown place is a success with an empty list, not an error. The same fix is sent for
    // every row, so the differences come from the fixtures alone.
    const struct {
        const char* fixture;
        Places expected;
    } rows[] = {
        {"weather/place.json", {Placemark{"Berlin", "Berlin"}}},
        {"weather/place-village.json", {Placemark{"Grainau", "Bayern"}}},
        {"weather/place-unknown.json", {}},
    };
    for (const auto& row : rows) {
        HttpTestServer server;
        server.serveFixture("/reverse", row.fixture);
        NominatimGeocoder geocoder(server.url("/reverse"));
        const auto result = placesAt(geocoder, {47.4165, 10.9801, {}});
        ASSERT_TRUE(std::holds_alternative<Places>(result)) << row.fixture;
        EXPECT_EQ(std::get<Places>(result), row.expected) << row.fixture;
    }
}

TEST(NominatimGeocoderOnLoopbackServer, FailuresAreTheServicesUnlessTheConnectionFailed) {
    HttpTestServer server;
    // The body is HTML, but the status is reported (503), not a malformed answer.
    server.answer("/reverse", {503, "<html>Bandwidth limit exceeded</html>", "text/html", {}, true});
    NominatimGeocoder busy(server.url("/reverse"));
    const auto refused = placesAt(busy, {1, 2, {}});
    ASSERT_TRUE(std::holds_alternative<ServiceError>(refused));
    EXPECT_EQ(std::get<ServiceError>(refused).domain, "VumoGeocodingError");
    EXPECT_EQ(std::get<ServiceError>(refused).code, 503);

    // Keeps the path and replaces the port with one that was just closed, so the connection is
    // refused although the first server is still running.
    QUrl unreachableBase = server.url("/reverse");
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    // Has to come before close(), after which the port reads as 0.
    unreachableBase.setPort(closed.serverPort());
    closed.close();
    NominatimGeocoder unreachable(unreachableBase);
    const auto failed = placesAt(unreachable, {1, 2, {}});
    ASSERT_TRUE(std::holds_alternative<ServiceError>(failed));
    EXPECT_TRUE(std::get<ServiceError>(failed).isNetwork());
}

} // namespace
} // namespace vumo::platform
