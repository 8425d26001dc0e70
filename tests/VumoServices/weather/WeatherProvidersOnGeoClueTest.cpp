// The location and weather providers as the application puts them together: the location from GeoClue
// through QtPositioning, the forecast and the place name from web services (here on the loopback
// interface), on the real clock and timers.
#include "VumoKit/support/ClockSource.h"
#include "VumoPlatform/location/linux/NominatimGeocoder.h"
#include "VumoPlatform/location/linux/QtLocationManager.h"
#include "VumoPlatform/runtime/QtScheduler.h"
#include "VumoPlatform/weather/linux/OpenMeteoWeatherService.h"
#include "VumoServices/weather/LocationProvider.h"
#include "VumoServices/weather/WeatherProvider.h"
#include "support/GeoClueStandIn.h"
#include "support/HttpTestServer.h"
#include "support/WaitUntil.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace vumo::services {
namespace {

using test::waitUntil;

// Members are destroyed in reverse order: the weather provider goes first, then the location
// provider and the manager it was built on, and the scheduler, clock and web server last.
class WeatherProvidersOnGeoClue : public ::testing::Test {
protected:
    void SetUp() override {
        geoClue = test::startGeoClueStandIn(true, QDateTime::currentSecsSinceEpoch());
        ASSERT_TRUE(geoClue);
        ASSERT_TRUE(web.isListening());
        web.serveFixture("/v1/forecast", "weather/forecast.json");
        web.serveFixture("/reverse", "weather/place.json");
    }

    // Made as the application makes them, with location access granted at an earlier launch.
    void make() {
        // Built from the bottom up, as the manager feeds the location provider and that one feeds
        // the weather provider. This is apart from SetUp so that a test decides when the providers
        // come to life.
        manager = std::make_unique<platform::QtLocationManager>(platform::QtLocationManager::Options{
            .sourceName = "geoclue2",
            .parameters = {{"desktopId", "vumonotch"}},
            .storedAnswer = kit::LocationAuthorization::authorizedAlways,
        });
        locations = std::make_unique<LocationProvider>(*manager, placeNames, clock);
        weather = std::make_unique<WeatherProvider>(*locations, forecasts, scheduler, clock, false);
    }

    // Matches the whole path. A request counts once it has come in, even while its answer is held
    // back, which the test of the abandoned place depends on.
    int requestsTo(const QString& path) const {
        int count = 0;
        for (const auto& request : web.requests()) {
            count += request.path == path ? 1 : 0;
        }
        return count;
    }

    std::unique_ptr<test::DBusMock> geoClue;
    test::HttpTestServer web;
    kit::SystemClock clock;
    platform::QtScheduler scheduler;
    // The initialisers ask the web server for its URLs, so it has to be declared above them.
    platform::NominatimGeocoder placeNames{web.url("/reverse")};
    platform::OpenMeteoWeatherService forecasts{web.url("/v1/forecast"), QUrl("https://example.org/licence")};
    std::unique_ptr<platform::QtLocationManager> manager;
    std::unique_ptr<LocationProvider> locations;
    std::unique_ptr<WeatherProvider> weather;
};

TEST_F(WeatherProvidersOnGeoClue, TheWeatherIsReadyAtOnceAndNamesItsPlaceAsSoonAsTheNameIsFound) {
    make();
    weather->start();
    ASSERT_TRUE(waitUntil([&] { return weather->availability() == WeatherAvailability::ready(); }))
        << weather->availability().message().toStdString();
    // An assertion rather than an expectation, because the lines below dereference the snapshot.
    ASSERT_TRUE(weather->snapshot());
    EXPECT_EQ(weather->snapshot()->temperature, 4.3);
    EXPECT_EQ(weather->snapshot()->condition, "Partly cloudy");
    EXPECT_EQ(weather->snapshot()->high, 5.8);
    // Waited for on its own, since being ready does not promise that the attribution link has
    // arrived.
    EXPECT_TRUE(waitUntil([&] { return weather->attributionURL().has_value(); }));

    // The first fix's name joins the weather shown when its lookup ends, without another fetch.
    EXPECT_TRUE(waitUntil([&] { return weather->snapshot()->locationName == QStringLiteral("Berlin"); }));
    // Counted only after the name has arrived, when a second lookup or forecast caused by the
    // repeated fix would have had time to show.
    EXPECT_EQ(requestsTo("/reverse"), 1) << "GeoClue's second delivery of one fix is not looked up again";
    EXPECT_EQ(requestsTo("/v1/forecast"), 1);
}

TEST_F(WeatherProvidersOnGeoClue, AnAnswerForAPlaceLeftMeanwhileIsNeverShown) {
    make();
    // The name is optional because a snapshot can be shown before its place has one.
    std::vector<std::optional<QString>> shown;
    QObject::connect(weather.get(), &WeatherProvider::snapshotChanged,
                     [&] { shown.push_back(weather->snapshot()->locationName); });

    // Holding the answers keeps both forecasts outstanding together.
    web.hold();
    weather->setPlace(WeatherPlace::fixed(48.8566, 2.3522, "Paris"));
    // The Paris request must have reached the server before the place changes; otherwise there
    // would be no outdated answer to ignore and the test would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return requestsTo("/v1/forecast") == 1; }));
    weather->setPlace(WeatherPlace::fixed(28.6139, 77.209, "New Delhi"));
    ASSERT_TRUE(waitUntil([&] { return requestsTo("/v1/forecast") == 2; }));
    web.release();

    ASSERT_TRUE(waitUntil([&] { return !shown.empty(); }));
    // This wait is meant to run out: no second snapshot may follow. Had the Paris answer been
    // accepted, it would appear either as an extra entry here or as the wrong name in the
    // comparison below.
    EXPECT_FALSE(waitUntil([&] { return shown.size() > 1; }, 500));
    EXPECT_EQ(shown, (std::vector<std::optional<QString>>{QStringLiteral("New Delhi")}));
    EXPECT_EQ(weather->availability(), WeatherAvailability::ready());
}

} // namespace
} // namespace vumo::services
