/*
 * Checks how a forecast request is built, how its JSON answer becomes either a Weather or a
 * ServiceError, and when the attribution is delivered. The parsing tests take one good answer,
 * alter it and parse the result, so a failure points to the altered value. Just the attribution
 * test creates a service and needs the event loop; the others call static functions on literals.
 */
#include "VumoPlatform/weather/linux/OpenMeteoWeatherService.h"

#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <limits>

namespace vumo::platform {
namespace {

using Weather = WeatherService::Weather;

// Builds a new answer on each call, so a row can change its own without affecting the next.
QJsonObject forecastAnswer() {
    return QJsonDocument::fromJson(R"({
        "current": {"time": "2026-12-14T13:45", "interval": 900, "temperature_2m": 4.3,
                    "apparent_temperature": 0.9, "weather_code": 2, "is_day": 1},
        "daily": {"time": ["2026-12-14"], "temperature_2m_max": [5.8], "temperature_2m_min": [-1.2]}})")
        .object();
}

TEST(OpenMeteoWeatherService, QueryNumbersUseADecimalPointInEveryLocale) {
    const QLocale previous;
    // German would write 52,52, which a query must not contain.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const struct {
        WeatherService::Coordinate at;
        // Rounded to four decimals without trailing zeros: -33.868820 becomes -33.8688 and 52.52
        // stays as it is. -0.00001 rounds to zero and must lose its minus sign as well.
        const char* latitude;
        const char* longitude;
    } rows[] = {
        {{52.52, 13.405}, "52.52", "13.405"},
        {{-33.868820, 151.209296}, "-33.8688", "151.2093"},
        {{0.0, -0.00001}, "0", "0"},
        {{-90, 180}, "-90", "180"},
    };
    for (const auto& row : rows) {
        const QUrl url =
            OpenMeteoWeatherService::forecastURL(QUrl("https://forecast.test/v1/forecast"), row.at);
        const QUrlQuery query(url);
        EXPECT_EQ(url.host() + url.path(), "forecast.test/v1/forecast");
        EXPECT_EQ(query.queryItemValue("latitude"), row.latitude);
        EXPECT_EQ(query.queryItemValue("longitude"), row.longitude);
    }
    // The checks above are EXPECTs, which do not end the test, so this line is reached after a
    // failure. An ASSERT in the loop would leave the German locale to the tests that follow.
    QLocale::setDefault(previous);
}

TEST(OpenMeteoWeatherService, AnAnswerWithoutTheCurrentWeatherIsABadAnswer) {
    const struct {
        const char* name;
        // Changes the answer in place so that one part of the current weather is missing or of the
        // wrong type.
        std::function<void(QJsonObject&)> spoil;
    } rows[] = {
        {"no current", [](QJsonObject& a) { a.remove("current"); }},
        {"current not an object",
         [](QJsonObject& a) {
             a["current"] = QJsonArray{1, 2};
         }},
        {"temperature as text",
         [](QJsonObject& a) {
             // toObject() gives a copy, so the changed object has to be put back into the answer.
             auto current = a["current"].toObject();
             current["temperature_2m"] = "4.3";
             a["current"] = current;
         }},
        {"no apparent temperature",
         [](QJsonObject& a) {
             auto current = a["current"].toObject();
             current.remove("apparent_temperature");
             a["current"] = current;
         }},
        {"null weather code",
         [](QJsonObject& a) {
             auto current = a["current"].toObject();
             // The key is still there but holds no number, unlike the rows that remove it.
             current["weather_code"] = QJsonValue::Null;
             a["current"] = current;
         }},
        {"no is_day",
         [](QJsonObject& a) {
             auto current = a["current"].toObject();
             current.remove("is_day");
             a["current"] = current;
         }},
    };
    // Shows that the unspoilt answer parses; otherwise the rows below could pass for a reason
    // other than their own change.
    ASSERT_TRUE(std::holds_alternative<Weather>(OpenMeteoWeatherService::parseForecast(forecastAnswer())));
    for (const auto& row : rows) {
        QJsonObject answer = forecastAnswer();
        row.spoil(answer);
        const auto result = OpenMeteoWeatherService::parseForecast(answer);
        // Has to stop the test, since std::get below throws when the result holds a Weather.
        ASSERT_TRUE(std::holds_alternative<ServiceError>(result)) << row.name;
        EXPECT_EQ(std::get<ServiceError>(result).domain, "VumoWeatherError") << row.name;
    }
}

TEST(OpenMeteoWeatherService, CodesOutsideTheTableAndMissingDaysStillGiveWeather) {
    // Whole numbers within the accepted range but without a description. They give a general text,
    // while 100 or 2.5 makes the answer bad in the next test.
    for (const QJsonValue& code : {QJsonValue(4), QJsonValue(50), QJsonValue(98)}) {
        QJsonObject answer = forecastAnswer();
        auto current = answer["current"].toObject();
        current["weather_code"] = code;
        answer["current"] = current;
        // The daily part is optional as a whole: without it the weather just has no high and low.
        answer.remove("daily");
        const auto result = OpenMeteoWeatherService::parseForecast(answer);
        ASSERT_TRUE(std::holds_alternative<Weather>(result)) << code.toDouble();
        const auto& weather = std::get<Weather>(result);
        EXPECT_EQ(weather.condition, "Unknown conditions");
        EXPECT_FALSE(weather.high.has_value());
        EXPECT_FALSE(weather.low.has_value());
    }
}

TEST(OpenMeteoWeatherService, ValuesNoWeatherCanHaveMakeABadAnswer) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* object;
        const char* key;
        QJsonValue value;
        // False also for a daily value out of range: a missing daily part is accepted, but an
        // impossible one spoils the whole answer.
        bool isWeather;
    } rows[] = {
        // The records of the coldest and the hottest place, and what wind and damp make of them.
        {"current", "temperature_2m", -89.2, true},
        {"current", "temperature_2m", 56.7, true},
        {"current", "apparent_temperature", -129, true},
        {"current", "apparent_temperature", 109, true},
        {"current", "weather_code", 99, true},
        {"daily", "temperature_2m_max", QJsonArray{56.7}, true},
        {"daily", "temperature_2m_min", QJsonArray{-89.2}, true},

        {"current", "temperature_2m", 1e308, false},
        {"current", "temperature_2m", -300, false},
        {"current", "temperature_2m", inf, false},
        {"current", "temperature_2m", nan, false},
        {"current", "apparent_temperature", -1e308, false},
        {"current", "apparent_temperature", 400, false},
        {"current", "weather_code", 2.5, false},
        {"current", "weather_code", -1, false},
        {"current", "weather_code", 100, false},
        {"current", "weather_code", 1e12, false},
        {"current", "weather_code", nan, false},
        {"daily", "temperature_2m_max", QJsonArray{1e308}, false},
        {"daily", "temperature_2m_min", QJsonArray{-inf}, false},
    };
    for (const auto& row : rows) {
        QJsonObject answer = forecastAnswer();
        auto object = answer[row.object].toObject();
        // Replaces a key the good answer already has, so the row differs from it in this one
        // value.
        object[row.key] = row.value;
        answer[row.object] = object;
        const auto result = OpenMeteoWeatherService::parseForecast(answer);
        // A JSON document needs an array or an object at its top, hence the wrapping. Infinity and
        // NaN have no JSON form and show up as null in this name.
        const std::string name =
            std::string(row.object) + "." + row.key + " = " +
            QJsonDocument(QJsonArray{row.value}).toJson(QJsonDocument::Compact).toStdString();
        EXPECT_EQ(std::holds_alternative<Weather>(result), row.isWeather) << name;
        // Follows the result and not the row, so weather that was wrongly refused also has its
        // error checked.
        if (const auto* error = std::get_if<ServiceError>(&result)) {
            EXPECT_EQ(error->domain, "VumoWeatherError") << name;
            EXPECT_EQ(error->code, JsonHttpClient::malformedAnswerCode) << name;
        }
    }
}

TEST(OpenMeteoWeatherService, AttributionAnswersLaterWithTheLicencePage) {
    const QUrl page("https://forecast.test/en/licence");
    // Declared outside the block, so the callback's target outlives the service and can be checked
    // after it is gone.
    std::optional<ServiceResult<WeatherService::Attribution>> answer;
    {
        OpenMeteoWeatherService service(QUrl("https://forecast.test/v1/forecast"), page);
        service.attribution([&](auto result) { answer = result; });
        // The answer must not arrive inside the call itself, even though the page is already
        // known.
        EXPECT_FALSE(answer.has_value());
        // Stops the test if no answer comes, because the next check dereferences it.
        ASSERT_TRUE(test::waitUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(std::get<WeatherService::Attribution>(*answer),
                  (WeatherService::Attribution{page, std::nullopt}));

        // Cleared so that an answer to the second request would be noticed. The service is
        // destroyed right after that request, before the event loop runs again.
        answer.reset();
        service.attribution([&](auto result) { answer = result; });
    }
    // Lets an answer that is still queued come through; without this the last check would hold
    // whatever the service did.
    QCoreApplication::processEvents();
    EXPECT_FALSE(answer.has_value()) << "answered after the service was gone";
}

} // namespace
} // namespace vumo::platform
