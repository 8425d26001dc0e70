/*
 * Fetches a forecast over HTTP as JSON and turns it into the weather shown to the user. weather()
 * builds its request with forecastURL() and passes a successful answer to parseForecast(), which
 * checks the required members before it fills in a result and takes text and symbol from the
 * weather code table. Transport failures reach the completion unchanged, while unusable answers
 * become errors made by badAnswer(). The attribution needs no request, as its page is given at
 * construction.
 */
#include "VumoPlatform/weather/linux/OpenMeteoWeatherService.h"

#include "VumoPlatform/network/QueryNumber.h"
#include "VumoPlatform/weather/WeatherCodes.h"

#include <QJsonArray>
#include <QUrlQuery>

#include <cmath>

namespace vumo::platform {

namespace {

// Far beyond the air temperatures ever measured (about -90 to +57 degrees) and what wind chill and
// humidity make of them, yet a reading stays a short number.
constexpr double coldestCelsius = -150;
constexpr double hottestCelsius = 150;
// Weather interpretation codes have two digits.
constexpr double highestWeatherCode = 99;

// False for NaN, too.
bool isEarthlyCelsius(double value) {
    return value >= coldestCelsius && value <= hottestCelsius;
}

// Unusable answers share one domain, code and general message; only the last text, built from
// `what`, tells which check failed.
ServiceError badAnswer(const QString& what) {
    return ServiceError{QString::fromLatin1(OpenMeteoWeatherService::errorDomain),
                        JsonHttpClient::malformedAnswerCode,
                        QStringLiteral("The forecast answer lacks the current weather."),
                        QStringLiteral("forecast answer: %1").arg(what)};
}

// The first day of a daily series; none when the series is missing, empty or has no value there.
std::optional<double> firstDay(const QJsonObject& daily, const QString& key) {
    // Each step tolerates absence: a missing or non-array value becomes an empty array, and at(0)
    // of that is an undefined value, which is not a double.
    const QJsonValue first = daily.value(key).toArray().at(0);
    return first.isDouble() ? std::optional(first.toDouble()) : std::nullopt;
}

QString fromView(std::string_view text) {
    // The length is passed along because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

OpenMeteoWeatherService::OpenMeteoWeatherService(QUrl base, QUrl attributionPage)
    : m_base(std::move(base)), m_attributionPage(std::move(attributionPage)),
      m_client(QString::fromLatin1(errorDomain)) {}

void OpenMeteoWeatherService::weather(Coordinate at, std::function<void(ServiceResult<Weather>)> completion) {
    // The callback holds only the completion and calls a static parser, so it does not touch the
    // service's members.
    m_client.get(forecastURL(m_base, at),
                 [completion = std::move(completion)](ServiceResult<QJsonObject> answer) {
                     if (const auto* failure = std::get_if<ServiceError>(&answer)) {
                         completion(*failure);
                     } else {
                         completion(parseForecast(std::get<QJsonObject>(answer)));
                     }
                 });
}

void OpenMeteoWeatherService::attribution(std::function<void(ServiceResult<Attribution>)> completion) {
    // Posted rather than called directly, so the completion runs after this call has returned, as
    // the interface promises. The page is copied into the closure.
    m_guard.handle().postToMain([completion = std::move(completion), page = m_attributionPage] {
        completion(Attribution{page, std::nullopt});
    });
}

QUrl OpenMeteoWeatherService::forecastURL(const QUrl& base, Coordinate at) {
    // Starting from the base's own query keeps parameters already in the endpoint URL, since
    // setQuery() below replaces the whole query.
    QUrlQuery query(base);
    query.addQueryItem(QStringLiteral("latitude"), queryNumber(at.latitude, 4));
    query.addQueryItem(QStringLiteral("longitude"), queryNumber(at.longitude, 4));
    query.addQueryItem(QStringLiteral("current"),
                       QStringLiteral("temperature_2m,apparent_temperature,weather_code,is_day"));
    query.addQueryItem(QStringLiteral("daily"), QStringLiteral("temperature_2m_max,temperature_2m_min"));
    // Daily values need a time zone to mark where a day begins; "auto" takes the one at the
    // coordinate, so today means today there.
    query.addQueryItem(QStringLiteral("timezone"), QStringLiteral("auto"));
    query.addQueryItem(QStringLiteral("forecast_days"), QStringLiteral("1"));
    QUrl url = base;
    url.setQuery(query);
    return url;
}

ServiceResult<WeatherService::Weather> OpenMeteoWeatherService::parseForecast(const QJsonObject& answer) {
    const QJsonValue currentValue = answer.value(QLatin1String("current"));
    if (!currentValue.isObject()) {
        return badAnswer(QStringLiteral("no \"current\" object"));
    }
    const QJsonObject current = currentValue.toObject();
    for (const char* key : {"temperature_2m", "apparent_temperature", "weather_code", "is_day"}) {
        if (!current.value(QLatin1String(key)).isDouble()) {
            return badAnswer(
                QStringLiteral("\"current.%1\" is missing or not a number").arg(QLatin1String(key)));
        }
    }
    // A value no weather has would fill the widget with digits.
    for (const char* key : {"temperature_2m", "apparent_temperature"}) {
        if (!isEarthlyCelsius(current.value(QLatin1String(key)).toDouble())) {
            return badAnswer(
                QStringLiteral("\"current.%1\" is no temperature on Earth").arg(QLatin1String(key)));
        }
    }
    const double code = current.value(QLatin1String("weather_code")).toDouble();
    // The range is tested before the cast below, as converting a double that does not fit an int
    // is undefined; the negated form also rejects NaN. So 61.5 and 100 fail here, while 50 passes
    // and gets the general row.
    if (!(code >= 0 && code <= highestWeatherCode) || code != std::floor(code)) {
        return badAnswer(QStringLiteral("\"current.weather_code\" is no weather code"));
    }
    // A code the table lacks still gets the general row.
    const WeatherCodeRow& row = weatherCodeRow(static_cast<int>(code));

    Weather weather;
    weather.temperature = current.value(QLatin1String("temperature_2m")).toDouble();
    weather.apparentTemperature = current.value(QLatin1String("apparent_temperature")).toDouble();
    weather.isDaylight = current.value(QLatin1String("is_day")).toDouble() != 0;
    weather.condition = fromView(row.condition);
    weather.symbolName = fromView(weather.isDaylight ? row.daySymbol : row.nightSymbol);
    // The daily part is optional: without it this is an empty object, and the weather is still
    // returned, with no high or low.
    const QJsonObject daily = answer.value(QLatin1String("daily")).toObject();
    weather.high = firstDay(daily, QStringLiteral("temperature_2m_max"));
    weather.low = firstDay(daily, QStringLiteral("temperature_2m_min"));
    // An absent high or low is accepted, but one present and out of range fails the whole answer:
    // 150 passes, 151 does not.
    if ((weather.high && !isEarthlyCelsius(*weather.high)) ||
        (weather.low && !isEarthlyCelsius(*weather.low))) {
        return badAnswer(QStringLiteral("today's high or low is no temperature on Earth"));
    }
    return weather;
}

} // namespace vumo::platform
