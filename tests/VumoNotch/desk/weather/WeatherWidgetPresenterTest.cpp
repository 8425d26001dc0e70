/*
 * Checks the weather widget in three layers: the wording of a reading, the choice of a view from
 * the provider's availability, and the presenter that follows a running provider. The first two
 * are fed plain values and fixed locales. In the presenter tests, answers are pushed into fake
 * location and weather services, the provider takes them in, and the presenter's content is read
 * again. Queued events have to be delivered by hand between changing the place or the
 * authorization and going on, because no event loop runs.
 */
#include "VumoNotch/NotchSurfaceFixture.h"

#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/desk/weather/WeatherReading.h"
#include "VumoNotch/desk/weather/WeatherWidgetPresenter.h"
#include "VumoPlatform/location/fake/FakeLocationManager.h"
#include "VumoPlatform/location/fake/FakeReverseGeocoder.h"
#include "VumoPlatform/weather/fake/FakeWeatherService.h"
#include "VumoServices/weather/WeatherProvider.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

namespace vumo::app {
namespace {

using services::TemperatureUnit;
using services::WeatherAvailability;
using services::WeatherSnapshot;

// Locales are spelled out rather than taken from the system, so the expected texts do not depend
// on the machine running the tests.
const QLocale unitedStates(QLocale::English, QLocale::UnitedStates);
const QLocale britain(QLocale::English, QLocale::UnitedKingdom);
const QLocale germany(QLocale::German, QLocale::Germany);
const QUrl licence(QStringLiteral("https://open-meteo.com/en/licence"));

// Temperatures are in Celsius and are converted only for display: 21.4 becomes 70.52 and reads
// 71°F, 24 becomes 75.2 and reads 75°F, 12 becomes 53.6 and reads 54°F.
WeatherSnapshot lyonSnapshot() {
    WeatherSnapshot snapshot;
    snapshot.temperature = 21.4;
    snapshot.condition = QStringLiteral("Partly cloudy");
    snapshot.symbolName = QStringLiteral("cloud.sun.fill");
    snapshot.high = 24.0;
    snapshot.low = 12.0;
    snapshot.locationName = QStringLiteral("Lyon");
    return snapshot;
}

// The territory decides and not the language: Spanish in the United States reads in Fahrenheit,
// English in Canada in Celsius.
TEST(WeatherReading, OnlyTheUnitedStatesMeasurementSystemReadsInFahrenheit) {
    const struct {
        QLocale locale;
        TemperatureUnit unit;
    } rows[] = {
        {unitedStates, TemperatureUnit::fahrenheit},
        {QLocale(QLocale::Spanish, QLocale::UnitedStates), TemperatureUnit::fahrenheit},
        {britain, TemperatureUnit::celsius}, // imperial, but not the United States'
        {germany, TemperatureUnit::celsius},
        {QLocale(QLocale::English, QLocale::Canada), TemperatureUnit::celsius},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(WeatherReading::preferredUnit(row.locale), row.unit) << row.locale.name().toStdString();
    }
}

TEST(WeatherReading, TheRangeLineNeedsBothEndsOfTheDay) {
    // Covers rounding around and below zero: 0.4 reads 0, and -7.5 reads -8, the half going away
    // from zero.
    WeatherSnapshot frost = lyonSnapshot();
    frost.high = 0.4;
    frost.low = -7.5;
    WeatherSnapshot noHigh = lyonSnapshot();
    noHigh.high.reset();
    WeatherSnapshot noLow = lyonSnapshot();
    noLow.low.reset();
    const struct {
        const char* name;
        WeatherSnapshot snapshot;
        TemperatureUnit unit;
        QString line;
    } rows[] = {
        {"celsius", lyonSnapshot(), TemperatureUnit::celsius, QStringLiteral("H 24°C  \u00B7  L 12°C")},
        {"fahrenheit", lyonSnapshot(), TemperatureUnit::fahrenheit, QStringLiteral("H 75°F  \u00B7  L 54°F")},
        {"frost", frost, TemperatureUnit::celsius, QStringLiteral("H 0°C  \u00B7  L -8°C")},
        {"no high", noHigh, TemperatureUnit::celsius, QString()},
        {"no low", noLow, TemperatureUnit::fahrenheit, QString()},
    };
    // The same British locale is passed for each row, so the Fahrenheit row shows that the unit
    // comes from the argument and is not derived again from the locale.
    for (const auto& row : rows) {
        EXPECT_EQ(WeatherReading::rangeLine(row.snapshot, row.unit, britain), row.line) << row.name;
    }
}

// The label is the host alone, without the scheme or the path "/en/licence". With no URL the label
// falls back to a general word, and the help is empty because there are no sources to open.
TEST(WeatherReading, TheAttributionNamesTheServiceByItsSite) {
    EXPECT_EQ(WeatherReading::attributionLabel(licence), QStringLiteral("open-meteo.com"));
    EXPECT_EQ(WeatherReading::attributionHelp(licence),
              QStringLiteral("Weather data provided by open-meteo.com \u2014 click for sources"));
    EXPECT_EQ(WeatherReading::attributionLabel(std::nullopt), QStringLiteral("Weather"));
    EXPECT_EQ(WeatherReading::attributionHelp(std::nullopt), QString());
}

TEST(WeatherContent, EachAvailabilityChoosesItsView) {
    using Action = WeatherContent::Action;
    // Also the base for the reading and loading contents below, which overwrite the view. The
    // attribution is filled in here because it is expected in every view, not just beside a
    // forecast.
    const auto emptyState = [](const char* symbol, const char* message, const QString& detail,
                               const char* actionTitle, bool enabled, Action action) {
        WeatherContent c;
        c.view = QStringLiteral("emptyState");
        c.symbol = QString::fromUtf8(symbol);
        c.message = QString::fromUtf8(message);
        c.detail = detail;
        c.actionTitle = QString::fromUtf8(actionTitle);
        c.actionEnabled = enabled;
        c.action = action;
        c.attributionLabel = QStringLiteral("open-meteo.com");
        c.attributionHelp =
            QStringLiteral("Weather data provided by open-meteo.com \u2014 click for sources");
        return c;
    };
    // Its symbol is the snapshot's symbolName, and its temperatures are the Lyon values in
    // Fahrenheit, since the rows are read with the United States locale.
    WeatherContent reading = emptyState("cloud.sun.fill", "", {}, "", true, Action::none);
    reading.view = QStringLiteral("reading");
    reading.temperature = QStringLiteral("71°F");
    reading.condition = QStringLiteral("Partly cloudy");
    reading.range = QStringLiteral("H 75°F  \u00B7  L 54°F");
    reading.place = QStringLiteral("Lyon");
    WeatherContent loading = emptyState("", "", {}, "", true, Action::none);
    loading.view = QStringLiteral("loading");

    const QString offline = QStringLiteral("Check your internet connection.");
    // The two denied rows differ only in canOpenSettings. Without a settings page the button keeps
    // its title and its action and is merely disabled.
    const struct {
        const char* name;
        WeatherAvailability availability;
        bool canOpenSettings;
        WeatherContent content;
    } rows[] = {
        {"ready", WeatherAvailability::ready(), true, reading},
        {"needs location", WeatherAvailability::needsLocation(), true,
         emptyState("location", "Weather where you are",
                    QStringLiteral("Location is used at reduced accuracy."), "Continue", true,
                    Action::requestLocation)},
        {"denied", WeatherAvailability::locationDenied(), true,
         emptyState("location.slash", "Location is off for VumoNotch",
                    QStringLiteral("Turn it on in Settings."), "Open Settings", true, Action::openSettings)},
        {"denied without a settings page", WeatherAvailability::locationDenied(), false,
         emptyState("location.slash", "Location is off for VumoNotch",
                    QStringLiteral("Turn it on in Settings."), "Open Settings", false, Action::openSettings)},
        {"no location service", WeatherAvailability::noLocationService(), true,
         emptyState("location.slash", "No location service is running",
                    QStringLiteral("The weather needs GeoClue on the system bus to find where you are."), "",
                    true, Action::none)},
        {"failed", WeatherAvailability::failed(offline), true,
         emptyState("cloud.slash", "Couldn't load the forecast", offline, "", true, Action::none)},
    };
    for (const auto& row : rows) {
        // An earlier snapshot is held in every state but shows only while ready.
        EXPECT_EQ(WeatherContent::from(row.availability, lyonSnapshot(), licence, unitedStates,
                                       row.canOpenSettings),
                  row.content)
            << row.name;
    }
    // Being ready does not mean there is a snapshot yet: without one, the content is the loading
    // view rather than a reading with blank fields.
    EXPECT_EQ(WeatherContent::from(WeatherAvailability::ready(), std::nullopt, licence, unitedStates, true),
              loading)
        << "the first fetch still running";

    // A snapshot with gaps still makes a reading. The missing low drops the whole range although
    // the high of 24 is there, and the missing name leaves the place empty. The German locale also
    // shows the rounding in Celsius, 21.4 to 21.
    WeatherSnapshot unnamed = lyonSnapshot();
    unnamed.locationName.reset();
    unnamed.low.reset();
    const WeatherContent metric =
        WeatherContent::from(WeatherAvailability::ready(), unnamed, std::nullopt, germany, true);
    EXPECT_EQ(metric.temperature, QStringLiteral("21°C"));
    EXPECT_EQ(metric.range, QString());
    EXPECT_EQ(metric.place, QString());
    EXPECT_EQ(metric.attributionLabel, QStringLiteral("Weather"));
}

struct WeatherWidgetPresenterTest : NotchSurfaceFixture {
    // Sets a fixed place, so no location has to be found first. The posted events are delivered
    // before the fake is given its answer, so that work queued by the change of place has run by
    // then.
    void fetchLyon(services::WeatherProvider& provider,
                   const platform::ServiceResult<platform::WeatherService::Weather>& answer) {
        provider.setPlace(services::WeatherPlace::fixed(45.76, 4.84, QStringLiteral("Lyon")));
        QCoreApplication::sendPostedEvents();
        service.answerWeather(answer);
    }
    static platform::WeatherService::Weather cloudy() {
        return {21.4, 20.0, QStringLiteral("Partly cloudy"), QStringLiteral("cloud.sun.fill"), true,
                24.0, 12.0};
    }

    // The hub's location and weather, over the doubles.
    platform::FakeLocationManager& manager = location;
    // Another name for the fixture's own fake, so an answer given here reaches the provider of the
    // hub. The base class is complete before these members are initialised, which is what lets
    // them refer to it.
    platform::FakeWeatherService& service = weather;
    services::WeatherProvider& provider = hub().weatherProvider();
    // Has to stand before actions and presenter, which both take the model by reference; the
    // presenter takes actions as well. Reordering these members would hand out references to
    // objects not yet built.
    std::unique_ptr<NotchViewModel> model = makeModel();
    RudaActions actions{*model, rudaEnvironment()};
    // Read through the presenter's callback each time it is asked, so a test can flip it after the
    // presenter has been built.
    bool settingsPage = true;
    int settingsOpened = 0;
    WeatherWidgetPresenter presenter{
        *model, actions,
        WeatherWidgetPresenter::SettingsPage{[this] { return settingsPage; }, [this] { ++settingsOpened; }}};
};

TEST_F(WeatherWidgetPresenterTest, FollowsTheProviderFromThePromptToAReadingAndAFailure) {
    QSignalSpy changed(&presenter, &WeatherWidgetPresenter::contentChanged);
    ASSERT_TRUE(presenter.available());
    EXPECT_EQ(presenter.content().view, QStringLiteral("emptyState"));
    EXPECT_EQ(presenter.content().actionTitle, QStringLiteral("Continue"));

    // act() carries out the action of the content now shown, here requestLocation, so the prompt
    // has to be on show before this call.
    presenter.act();
    EXPECT_EQ(manager.authorizationRequests, 1) << "Continue asks the desktop";

    // Drops the signals sent so far, so the count below belongs to the fetch alone. At least one
    // is required and not exactly one, as both the new place and the answer may change the
    // content.
    changed.clear();
    fetchLyon(provider, cloudy());
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(presenter.content().view, QStringLiteral("reading"));
    EXPECT_EQ(presenter.content().place, QStringLiteral("Lyon"));

    // A failure after a good fetch has to replace the reading that was on show.
    provider.refresh(true);
    // The service's own text, "Host not found.", is not what the widget shows: an error in the
    // network domain gives the advice about the connection instead.
    service.answerWeather(platform::ServiceError{QString::fromLatin1(platform::ServiceError::networkDomain),
                                                 3, QStringLiteral("Host not found."), QString()});
    EXPECT_EQ(presenter.content().view, QStringLiteral("emptyState"));
    EXPECT_EQ(presenter.content().detail, QStringLiteral("Check your internet connection."));
}

TEST_F(WeatherWidgetPresenterTest, OpenSettingsReachesTheDesktopsPageOnlyWhereThereIsOne) {
    manager.changeAuthorization(kit::LocationAuthorization::denied);
    QCoreApplication::sendPostedEvents();
    provider.refresh(true);
    // Asserted, as the steps below say nothing about the settings page unless this is the action
    // on offer.
    ASSERT_EQ(presenter.content().action, WeatherContent::Action::openSettings);

    settingsPage = false;
    EXPECT_FALSE(presenter.content().actionEnabled);
    // Called although the button is disabled: act() itself must hold back when there is no page,
    // without relying on the view to block the click.
    presenter.act();
    EXPECT_EQ(settingsOpened, 0);

    settingsPage = true;
    EXPECT_TRUE(presenter.content().actionEnabled);
    presenter.act();
    EXPECT_EQ(settingsOpened, 1);
    EXPECT_EQ(manager.authorizationRequests, 0) << "the widget never asks again by itself";
}

TEST_F(WeatherWidgetPresenterTest, TheAttributionOpensTheSourcesOnceTheServiceNamedThem) {
    // The forecast has arrived but the attribution has not, so there is no URL yet and
    // openSources() must open nothing.
    fetchLyon(provider, cloudy());
    presenter.openSources();
    EXPECT_TRUE(desktop.opened.empty());

    // Created after the fetch, so the single signal expected below can only come from the
    // attribution's arrival.
    QSignalSpy changed(&presenter, &WeatherWidgetPresenter::contentChanged);
    service.answerAttribution(platform::WeatherService::Attribution{licence, {}});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(presenter.content().attributionLabel, QStringLiteral("open-meteo.com"));
    presenter.openSources();
    // One entry in total: the earlier call must not have been kept and carried out once the URL
    // arrived.
    EXPECT_EQ(desktop.opened, std::vector<QUrl>{licence});
}

} // namespace
} // namespace vumo::app
