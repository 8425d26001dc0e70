/*
 * Checks the weather service against a local HTTP server: the exact query it sends, how it turns
 * recorded forecasts into a Weather value, and how it reports failures. Requests go out through
 * the JSON client, whose user agent and error codes show up here again. An answer can therefore
 * fail at two levels, in the transport or because a well-formed object lacks usable weather. The
 * second kind gets the service's own domain with the client's code for malformed answers.
 */
#include "VumoPlatform/weather/linux/OpenMeteoWeatherService.h"

#include "support/HttpTestServer.h"
#include "support/WaitUntil.h"

#include <QNetworkReply>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace vumo::platform {
namespace {

using test::HttpTestServer;
using Weather = WeatherService::Weather;

// Blocks until the service has answered, running the event loop meanwhile. The callback writes to
// a local variable, so it is valid only as long as this call lasts.
ServiceResult<Weather> weatherAt(WeatherService& service, WeatherService::Coordinate at) {
    std::optional<ServiceResult<Weather>> result;
    service.weather(at, [&](ServiceResult<Weather> answer) { result = std::move(answer); });
    EXPECT_TRUE(test::waitUntil([&] { return result.has_value(); }));
    return result.value_or(ServiceError{"no answer", 0, {}, {}});
}

TEST(OpenMeteoWeatherServiceOnLoopbackServer, AsksForTheCurrentWeatherAndTodayInCelsius) {
    HttpTestServer server;
    server.serveFixture("/v1/forecast", "weather/forecast.json");
    OpenMeteoWeatherService service(server.url("/v1/forecast"), QUrl("https://forecast.test/en/licence"));

    ASSERT_TRUE(std::holds_alternative<Weather>(weatherAt(service, {52.52, 13.405})));
    ASSERT_EQ(server.requests().size(), 1u);
    const auto& request = server.requests()[0];
    EXPECT_EQ(request.method, "GET");
    // Compared as an ordered list: an extra, missing or moved parameter fails the test.
    const QList<std::pair<QString, QString>> expected{
        {"latitude", "52.52"},
        {"longitude", "13.405"},
        {"current", "temperature_2m,apparent_temperature,weather_code,is_day"},
        {"daily", "temperature_2m_max,temperature_2m_min"},
        {"timezone", "auto"},
        {"forecast_days", "1"},
    };
    // Fully decoded, so the commas in the field lists compare equal whether or not they were
    // percent-encoded on the way.
    EXPECT_EQ(request.query.queryItems(QUrl::FullyDecoded), expected);
    EXPECT_EQ(request.headers.value("user-agent"), JsonHttpClient::userAgent());
}

TEST(OpenMeteoWeatherServiceOnLoopbackServer, ReadsEveryFieldOfTheAnswer) {
    // The last two values are optional, each on its own: the night row has 21 and none, the row
    // with empty daily data has neither, and both still count as successful answers.
    const struct {
        const char* fixture;
        Weather expected;
    } rows[] = {
        {"weather/forecast.json", {4.3, 0.9, "Partly cloudy", "cloud.sun.fill", true, 5.8, -1.2}},
        {"weather/forecast-night.json",
         {-0.5, -3, "Showers", "cloud.moon.rain.fill", false, 21, std::nullopt}},
        {"weather/forecast-empty-daily.json",
         {12, 11.4, "Rain", "cloud.rain.fill", true, std::nullopt, std::nullopt}},
    };
    for (const auto& row : rows) {
        HttpTestServer server;
        server.serveFixture("/v1/forecast", row.fixture);
        // Reading the answer does not depend on the second URL, which stays empty here.
        OpenMeteoWeatherService service(server.url("/v1/forecast"), {});
        const auto result = weatherAt(service, {1, 2});
        ASSERT_TRUE(std::holds_alternative<Weather>(result)) << row.fixture;
        EXPECT_EQ(std::get<Weather>(result), row.expected) << row.fixture;
    }
}

TEST(OpenMeteoWeatherServiceOnLoopbackServer, FailuresAreTheServicesUnlessTheConnectionFailed) {
    // A null fixture marks the row without a server to reach; its status is unused. The two rows
    // with status 200 are answers the JSON client accepts as objects and the service then turns
    // down: one is a geocoder's answer without current weather, the other has a temperature out of
    // range.
    const struct {
        const char* name;
        const char* fixture;
        int status;
        QString domain;
        long code;
    } rows[] = {
        {"rejected coordinate", "weather/forecast-error.json", 400, "VumoWeatherError", 400},
        {"no current weather", "weather/place.json", 200, "VumoWeatherError",
         JsonHttpClient::malformedAnswerCode},
        {"temperature beyond any weather", "weather/forecast-out-of-range.json", 200, "VumoWeatherError",
         JsonHttpClient::malformedAnswerCode},
        {"unreachable", nullptr, 0, ServiceError::networkDomain, QNetworkReply::ConnectionRefusedError},
    };
    for (const auto& row : rows) {
        HttpTestServer server;
        QUrl base = server.url("/v1/forecast");
        if (row.fixture) {
            server.serveFixture("/v1/forecast", row.fixture, row.status);
        } else {
            // Points the service at a port that was free a moment ago and is closed again before
            // the request, so the connection is refused at once instead of timing out.
            QTcpServer closed;
            closed.listen(QHostAddress::LocalHost, 0);
            base.setPort(closed.serverPort());
            closed.close();
        }
        OpenMeteoWeatherService service(base, {});
        const auto result = weatherAt(service, {1, 2});
        ASSERT_TRUE(std::holds_alternative<ServiceError>(result)) << row.name;
        // A refused connection keeps the network domain; everything that got an answer is reported
        // under the service's own.
        EXPECT_EQ(std::get<ServiceError>(result).domain, row.domain) << row.name;
        EXPECT_EQ(std::get<ServiceError>(result).code, row.code) << row.name;
    }
}

} // namespace
} // namespace vumo::platform
