// The weather widget of the real executable, alone on its Desk: the location from GeoClue (a stand-in
// on the private system bus), the forecast and the place name from web services on the loopback
// interface. The reading is in the unit of the locale's measurement system, and a failed fetch shows
// its message.
#include "support/GeoClueStandIn.h"
#include "support/HttpTestServer.h"
#include "support/NotchApplication.h"
#include "support/OcrText.h"
#include "support/WaitUntil.h"
#include "support/X11Session.h"

#include <QDateTime>
#include <QImage>
#include <QRect>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using vumo::test::NotchApplication;
using vumo::test::waitUntil;
using vumo::test::X11Session;

namespace {

// The letters and digits read, in lower case: tesseract's reading of a degree sign or a middle dot
// varies.
std::string lettersAndDigits(const QImage& shot, const QRect& area) {
    std::string kept;
    for (const QChar c : vumo::test::foldedText(vumo::test::ocrText(shot, area))) {
        if (c.isLetterOrNumber()) {
            kept += c.toLatin1();
        }
    }
    return kept;
}

// The middle of the light filled button in `area`: the rows holding a long run of light pixels, which
// letters never make.
std::optional<QPoint> filledButton(const QImage& shot, const QRect& area) {
    QRect found;
    for (int y = area.top(); y <= area.bottom() && y < shot.height(); ++y) {
        int run = 0;
        for (int x = area.left(); x <= area.right() && x < shot.width(); ++x) {
            run = qGray(shot.pixel(x, y)) > 200 ? run + 1 : 0;
            if (run == 40) {
                found |= QRect(x - run + 1, y, run, 1);
            }
        }
    }
    return found.isNull() ? std::nullopt : std::optional<QPoint>(found.center());
}

class WeatherWidgetOnGeoClue : public ::testing::Test {
protected:
    void SetUp() override {
        geoClue = vumo::test::startGeoClueStandIn(true, QDateTime::currentSecsSinceEpoch());
        ASSERT_TRUE(geoClue);
        ASSERT_TRUE(web.isListening());
        web.serveFixture("/reverse", "weather/place.json");
    }

    // Starts the application with its drawer open on the Desk, location access granted at an earlier
    // launch (unless `asked` is false) and the locale's measurement system from `measurement`.
    void launch(const QString& measurement, bool asked = true) {
        QProcessEnvironment extra;
        extra.insert("VUMO_OPEN", "ruda");
        extra.insert("LC_MEASUREMENT", measurement);
        const QByteArray members =
            R"("enabledWidgets": ["weather"], "widgetOrder": ["weather"], )" +
            QByteArray(asked ? R"("locationAuthorization": "authorizedAlways", )" : "") +
            R"("weatherAttributionURL": "https://forecasts.example.org/licence", )"
            R"("weatherServiceURL": ")" +
            web.url("/v1/forecast").toEncoded() + R"(", "geocodingServiceURL": ")" +
            web.url("/reverse").toEncoded() + "\"";
        ASSERT_TRUE(app.launch(members, extra));
    }
    // Waits until the open drawer reads every one of `wanted`, in order; gives back the last reading.
    // Each reading is a screenshot read by tesseract, which takes seconds on a loaded machine.
    std::string readUntil(const std::vector<std::string>& wanted, const char* shotName) {
        const QRect drawer(app.centre() - 280, 30, 560, 160);
        std::string text;
        waitUntil(
            [&] {
                text = lettersAndDigits(session.screenshot(shotName), drawer);
                std::size_t at = 0;
                for (const std::string& piece : wanted) {
                    at = text.find(piece, at);
                    if (at == std::string::npos) {
                        return false;
                    }
                }
                return true;
            },
            30000);
        return text;
    }

    std::unique_ptr<vumo::test::DBusMock> geoClue;
    vumo::test::HttpTestServer web;
    X11Session session;
    NotchApplication app;
};

TEST_F(WeatherWidgetOnGeoClue, TheReadingIsInTheUnitOfTheLocalesMeasurementSystem) {
    // 4.3 °C now, 5.8 °C and −1.2 °C the day's high and low.
    const struct {
        const char* measurement;
        const char* shot;
        std::string temperature;
        std::string range;
    } rows[] = {
        {"en_US.UTF-8", "weather-fahrenheit", "40f", "h42fl30f"},
        {"de_DE.UTF-8", "weather-celsius", "4c", "h6cl1c"},
    };
    web.serveFixture("/v1/forecast", "weather/forecast.json");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.measurement);
        launch(QString::fromLatin1(row.measurement));
        // The attribution, forecasts.example.org, by its two ends: in the settled drawer tesseract
        // reads its small "m" as "rmn".
        const std::vector<std::string> reading{row.temperature + "partlycloudy", row.range, "forecastsexa",
                                               "pleorg"};
        const std::string text = readUntil(reading, row.shot);
        EXPECT_NE(text.find(row.temperature + "partlycloudy"), std::string::npos) << text;
        EXPECT_NE(text.find(row.range), std::string::npos) << text;
        const std::size_t attribution = text.find("forecastsexa");
        EXPECT_NE(attribution, std::string::npos) << text;
        EXPECT_NE(text.find("pleorg", attribution), std::string::npos) << text;
        app.quit();
    }
}

TEST_F(WeatherWidgetOnGeoClue, ContinueAsksForLocationAndTheWeatherAndItsPlaceFollowTheAnswer) {
    web.serveFixture("/v1/forecast", "weather/forecast.json");
    launch(QStringLiteral("de_DE.UTF-8"), false);
    const QRect drawer(app.centre() - 280, 30, 560, 160);
    std::optional<QPoint> button;
    ASSERT_TRUE(waitUntil([&] {
        const QImage shot = session.screenshot("weather-asks");
        if (vumo::test::readFolded(shot, drawer).find("continue") == std::string::npos) {
            return false;
        }
        button = filledButton(shot, drawer);
        return button.has_value();
    })) << vumo::test::readFolded(session.screenshot("weather-asks"), drawer);
    session.click(button->x(), button->y());

    // One click: the weather for the place GeoClue found, and that place's name.
    const std::string text = readUntil({"4cpartlycloudy", "berlin"}, "weather-after-continue");
    EXPECT_NE(text.find("4cpartlycloudy"), std::string::npos) << text;
    EXPECT_NE(text.find("berlin"), std::string::npos) << text;
}

TEST_F(WeatherWidgetOnGeoClue, AFailedFetchShowsItsMessage) {
    const struct {
        const char* name;
        const char* fixture; // none: the connection is dropped
        std::string message;
    } rows[] = {
        {"weather-failed", nullptr, "checkyourinternetconnection"},
        // 1e308 degrees: the failure state rather than a number hundreds of digits long.
        {"weather-out-of-range", "weather/forecast-out-of-range.json", "weatherisntavailable"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.fixture) {
            web.serveFixture("/v1/forecast", row.fixture);
        } else {
            web.dropConnection("/v1/forecast");
        }
        launch(QStringLiteral("en_GB.UTF-8"));
        const std::string text = readUntil({"couldntloadtheforecast", row.message}, row.name);
        EXPECT_NE(text.find("couldntloadtheforecast" + row.message), std::string::npos) << text;
        app.quit();
    }
}

} // namespace
