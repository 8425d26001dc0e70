/*
 * Checks how the weather provider turns a place, an authorisation and the service's answer into an
 * availability, a snapshot and a pending retry, with fakes for location, geocoding, weather and
 * time. A change of place or access posts its refresh to Qt's event queue, so a test calls flush
 * before it expects a request, then answers that request by hand and reads the provider. The
 * location provider and the weather provider are rebuilt as a pair over the same fakes. Counters
 * and requests recorded there carry over to the next pair unless a test clears them.
 */
#include "VumoServices/weather/WeatherProvider.h"

#include "VumoKit/fake/ManualClock.h"
#include "VumoPlatform/location/fake/FakeLocationManager.h"
#include "VumoPlatform/location/fake/FakeReverseGeocoder.h"
#include "VumoPlatform/runtime/fake/ManualScheduler.h"
#include "VumoPlatform/weather/fake/FakeWeatherService.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

namespace vumo::services {
namespace {

using kit::LocationAuthorization;
using platform::LocationFix;
using platform::ServiceError;
using platform::WeatherService;
using Placemark = platform::ReverseGeocoder::Placemark;

// The tests start no event loop, so posted calls wait until this sends them. That lets a test look
// at the state before and after a posted refresh.
void flush() {
    QCoreApplication::sendPostedEvents();
}

// Just the temperature can be chosen, which is how tests tell one answer from another.
WeatherService::Weather sunny(double temperature = 21.4) {
    return {temperature, 20.0, QStringLiteral("Clear sky"), QStringLiteral("sun.max.fill"), true, 24.0, 12.0};
}

// The domain picks the message for the user: this one leads to the connection text, the service's
// own to the general one. The third value goes into the error line of the log, the fourth into the
// debug line of a traced provider.
ServiceError networkError() {
    return {QString::fromLatin1(ServiceError::networkDomain), 3, QStringLiteral("Host not found."),
            QStringLiteral("GET https://weather.test/v1/forecast: Host weather.test not found")};
}

ServiceError serviceError() {
    return {QStringLiteral("VumoWeatherError"), 502, QStringLiteral("Bad gateway."),
            QStringLiteral("GET https://weather.test/v1/forecast: HTTP 502")};
}

const WeatherPlace lyon = WeatherPlace::fixed(45.76, 4.84, QStringLiteral("Lyon"));
const WeatherPlace geneva = WeatherPlace::fixed(46.2, 6.14, QStringLiteral("Genève"));

const QString offline = QStringLiteral("Check your internet connection.");
const QString unavailable = QStringLiteral("Weather isn't available right now. It'll retry on its own.");

// Keeps the lines logged through the services' category while it lives.
class LogLines {
public:
    // The handler writes through the static pointer, so the pointer is set before the handler is
    // installed. The destructor goes the other way round and puts the old handler back first.
    LogLines() { s_lines = &m_lines, m_previous = qInstallMessageHandler(&LogLines::keep); }
    ~LogLines() {
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    // A copy's destructor would restore the handler and clear the shared pointer while the
    // original is still recording.
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    const std::vector<std::pair<QtMsgType, QString>>& lines() const { return m_lines; }

private:
    // Messages of other categories are dropped while this handler is installed; they are not
    // passed on to the previous one.
    static void keep(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (s_lines && qstrcmp(context.category, "vumo.services") == 0) {
            s_lines->emplace_back(type, message);
        }
    }

    // Qt takes a plain function as handler and hands it no object, so the target has to be static.
    // A second object alive at the same time would take over the lines of the first.
    static inline std::vector<std::pair<QtMsgType, QString>>* s_lines = nullptr;
    std::vector<std::pair<QtMsgType, QString>> m_lines;
    QtMessageHandler m_previous = nullptr;
};

class WeatherProviderTest : public ::testing::Test {
protected:
    // Tests start with full access. One that needs another status sets it and calls make again.
    WeatherProviderTest() {
        manager.status = LocationAuthorization::authorizedAlways;
        make();
    }

    WeatherProvider& make(bool trace = false) {
        // The weather provider uses the location provider, so it goes first here and is built last
        // below. Its timers go with it, which the counts of scheduled work rely on when a test
        // loops over rows.
        weather.reset();
        locations.reset();
        flush(); // nothing posted for the old pair reaches the new one
        locations = std::make_unique<LocationProvider>(manager, geocoder, clock);
        weather = std::make_unique<WeatherProvider>(*locations, service, scheduler, clock, trace);
        return *weather;
    }

    // Sets a fixed place and answers the fetch that follows.
    void fetchAt(const WeatherPlace& place, const platform::ServiceResult<WeatherService::Weather>& result) {
        // Setting the place that is already set posts no refresh, and there would be nothing to
        // answer. The place must therefore differ from the provider's current one.
        weather->setPlace(place);
        flush();
        service.answerWeather(result);
    }

    // The fix travels on through a posted call, so the weather request is there only after the
    // flush.
    void deliver(const LocationFix& fix) {
        manager.deliver({fix});
        flush();
    }

    // The fakes stand above the two providers, so they are built before them and destroyed after
    // them. Of the pair, the weather provider comes last because it uses the other.
    kit::ManualClock clock;
    platform::ManualScheduler scheduler{clock};
    platform::FakeLocationManager manager;
    platform::FakeReverseGeocoder geocoder;
    platform::FakeWeatherService service;
    std::unique_ptr<LocationProvider> locations;
    std::unique_ptr<WeatherProvider> weather;
};

// No place is set here, so the provider works for the current location. Access that is not
// "always" ends the refresh before the location is asked for.
TEST_F(WeatherProviderTest, ARefreshForTheCurrentLocationEndsByWhatIsKnown) {
    enum class Location { notAsked, fails, delivers };
    struct Row {
        const char* name;
        LocationAuthorization status;
        Location location;
        // Empty in the rows that never get as far as the weather service, which the check of the
        // asked coordinates uses as well.
        std::optional<platform::ServiceResult<WeatherService::Weather>> answer;
        WeatherAvailability availability;
        bool hasSnapshot;
        bool retryPending;
    };
    const Row rows[] = {
        {"not determined",
         LocationAuthorization::notDetermined,
         Location::notAsked,
         {},
         WeatherAvailability::needsLocation(),
         false,
         false},
        {"restricted: no location service",
         LocationAuthorization::restricted,
         Location::notAsked,
         {},
         WeatherAvailability::noLocationService(),
         false,
         false},
        {"denied",
         LocationAuthorization::denied,
         Location::notAsked,
         {},
         WeatherAvailability::locationDenied(),
         false,
         false},
        {"only when in use",
         LocationAuthorization::authorizedWhenInUse,
         Location::notAsked,
         {},
         WeatherAvailability::needsLocation(),
         false,
         false},
        {"no fix",
         LocationAuthorization::authorizedAlways,
         Location::fails,
         {},
         WeatherAvailability::needsLocation(),
         false,
         false},
        {"fetched", LocationAuthorization::authorizedAlways, Location::delivers, sunny(),
         WeatherAvailability::ready(), true, false},
        {"fetch failed", LocationAuthorization::authorizedAlways, Location::delivers, serviceError(),
         WeatherAvailability::failed(unavailable), false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The fakes are shared by the rows, so the status is set and the counters are cleared
        // before the new pair is made.
        manager.status = row.status;
        manager.locationRequests = 0;
        service.asked.clear();
        make();
        // Every ending has to call done exactly once. In the rows that ask for no location this
        // happens before refresh returns, as nothing is flushed or answered there.
        int done = 0;
        weather->refresh(true, [&done] { ++done; });

        EXPECT_EQ(manager.locationRequests, row.location == Location::notAsked ? 0 : 1);
        if (row.location == Location::fails) {
            manager.fail();
            flush();
        } else if (row.location == Location::delivers) {
            deliver({51.5, -0.12, clock.now()});
            ASSERT_EQ(service.asked, (std::vector<WeatherService::Coordinate>{{51.5, -0.12}}));
            service.answerWeather(*row.answer);
        }
        EXPECT_EQ(done, 1);
        EXPECT_EQ(service.asked.empty(), !row.answer.has_value());
        EXPECT_EQ(weather->availability(), row.availability);
        EXPECT_EQ(weather->snapshot().has_value(), row.hasSnapshot);
        // Only a fetch that failed leaves a retry behind. Missing access or a missing fix does not
        // schedule one.
        EXPECT_EQ(scheduler.activeCount(), row.retryPending ? 1u : 0u);
    }
}

TEST_F(WeatherProviderTest, ASnapshotCarriesTheWeatherThePlaceNameAndTheFetchTime) {
    // An answer without high and low has to reach the snapshot without them, not with zeros in
    // their place.
    WeatherService::Weather withoutDays = sunny(-3);
    withoutDays.high.reset();
    withoutDays.low.reset();
    withoutDays.isDaylight = false;
    for (const WeatherService::Weather& answer : {sunny(), withoutDays}) {
        make();
        // Separates the time of the fetch from the time the provider was made, so the snapshot
        // must carry the former.
        clock.advance(1);
        fetchAt(lyon, answer);
        const WeatherSnapshot expected{answer.temperature, answer.apparentTemperature, answer.condition,
                                       answer.symbolName,  answer.isDaylight,          answer.high,
                                       answer.low,         QStringLiteral("Lyon"),     clock.now()};
        EXPECT_EQ(weather->snapshot(), expected);
    }
}

TEST_F(WeatherProviderTest, AnUnforcedRefreshSkipsWhileTheLastFetchIsYoungerThan600Seconds) {
    fetchAt(lyon, sunny());
    int done = 0;
    clock.advance(599);
    // At 599 seconds the refresh is skipped, yet done runs at once, so a caller is not left
    // waiting.
    weather->refresh(false, [&done] { ++done; });
    EXPECT_EQ(done, 1);
    EXPECT_EQ(service.asked.size(), 1u);

    // Makes it exactly 600 seconds, the first age at which the weather counts as old.
    clock.advance(1);
    weather->refresh(false, [&done] { ++done; });
    EXPECT_EQ(service.asked.size(), 2u);
    EXPECT_EQ(done, 1) << "done waits for the answer";
    service.answerWeather(sunny());
    EXPECT_EQ(done, 2);

    // The clock has not moved since the last success, so an unforced refresh would be skipped
    // here.
    weather->refresh(true);
    EXPECT_EQ(service.asked.size(), 3u) << "a forced refresh never skips";
}

TEST_F(WeatherProviderTest, EndingsBeforeTheFetchAndFailuresKeepTheEarlierWeather) {
    // The current location is used and not a fixed place, because the changes of access further
    // down have to matter.
    weather->refresh(true);
    deliver({51.5, -0.12, clock.now()});
    service.answerWeather(sunny());
    service.answerAttribution(
        WeatherService::Attribution{QUrl(QStringLiteral("https://weather.test/licence")), {}});
    const auto snapshot = weather->snapshot();
    const auto attribution = weather->attributionURL();
    ASSERT_TRUE(snapshot && attribution);

    // Counting starts anew here; the two requests expected at the end are the failing one below
    // and the one after access returns.
    service.asked.clear();
    weather->refresh(true);
    service.answerWeather(networkError());
    EXPECT_EQ(weather->availability(), WeatherAvailability::failed(offline));

    manager.changeAuthorization(LocationAuthorization::denied);
    flush();
    weather->refresh(true);
    EXPECT_EQ(weather->availability(), WeatherAvailability::locationDenied());
    // A denial changes the availability alone, so the earlier weather and its attribution can
    // still be shown.
    EXPECT_EQ(weather->snapshot(), snapshot);
    EXPECT_EQ(weather->attributionURL(), attribution);

    // The failed fetch did not count as a fetch: the last success is still recent, and only the
    // access given back fetches again.
    manager.changeAuthorization(LocationAuthorization::authorizedAlways);
    flush();
    // One request came from the failed fetch and one from the access given back; the refresh while
    // denied sent none. The unforced refresh that follows adds none either, since the clock still
    // stands at the last success.
    EXPECT_EQ(service.asked.size(), 2u);
    weather->refresh(false);
    EXPECT_EQ(service.asked.size(), 2u);
}

TEST_F(WeatherProviderTest, OnlyADifferentPlaceRefreshes) {
    struct Row {
        const char* name;
        WeatherPlace from;
        WeatherPlace to;
        bool refreshes;
    };
    // Places are compared with their names, so the same coordinates under another name count as a
    // change and are fetched again.
    const Row rows[] = {
        {"same fixed place", lyon, lyon, false},
        {"same coordinates, other name", lyon, WeatherPlace::fixed(45.76, 4.84, QStringLiteral("Lugdunum")),
         true},
        {"current to fixed", WeatherPlace::current(), lyon, true},
        {"fixed to current", lyon, WeatherPlace::current(), true},
        {"current again", WeatherPlace::current(), WeatherPlace::current(), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        make();
        // A fresh fix, so that the current location is fetched without waiting for the manager.
        locations->current([](auto) {});
        deliver({51.5, -0.12, clock.now()});
        weather->setPlace(row.from);
        flush();
        // Forgets the request that setting the first place may have caused, so what is counted
        // below belongs to the second.
        service.asked.clear();
        int placeChanges = 0;
        // Connected after the first place is set, for the same reason. Each row has its own
        // provider, so connections do not add up.
        QObject::connect(weather.get(), &WeatherProvider::placeChanged, [&placeChanges] { ++placeChanges; });

        weather->setPlace(row.to);
        EXPECT_TRUE(service.asked.empty()) << "the refresh is a separate task";
        flush();
        EXPECT_EQ(weather->place(), row.to);
        EXPECT_EQ(placeChanges, row.refreshes ? 1 : 0);
        EXPECT_EQ(service.asked.size(), row.refreshes ? 1u : 0u);
    }
}

TEST_F(WeatherProviderTest, AFailureTellsWhatWentWrongAndLogsIt) {
    struct Row {
        const char* name;
        ServiceError error;
        bool trace;
        QString message;
        std::vector<std::pair<QtMsgType, QString>> lines;
    };
    // The error line is logged with tracing on or off. Tracing adds a debug line, which shows the
    // request and its status in place of the short description.
    const Row rows[] = {
        {"offline",
         networkError(),
         false,
         offline,
         {{QtCriticalMsg, QStringLiteral("fetch failed: VumoNetworkError 3 — Host not found.")}}},
        {"service, traced",
         serviceError(),
         true,
         unavailable,
         {{QtCriticalMsg, QStringLiteral("fetch failed: VumoWeatherError 502 — Bad gateway.")},
          {QtDebugMsg, QStringLiteral("weather fetch failed: VumoWeatherError 502 — GET "
                                      "https://weather.test/v1/forecast: HTTP 502")}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        make(row.trace);
        // Starts after make, so it holds the lines of this row's fetch and not those of building
        // the pair.
        const LogLines log;
        fetchAt(lyon, row.error);
        EXPECT_EQ(weather->availability(), WeatherAvailability::failed(row.message));
        // Comparing the whole list also shows that an untraced failure writes no second line.
        EXPECT_EQ(log.lines(), row.lines);
    }
}

TEST_F(WeatherProviderTest, OneRetryIsPending120SecondsAfterTheLastFailureUntilASuccess) {
    fetchAt(lyon, networkError());
    // The first failure at second 0 sets a retry for second 120. The second one at 30 replaces it
    // with one for 150.
    clock.advance(30);
    weather->refresh(true);
    service.answerWeather(networkError());
    EXPECT_EQ(scheduler.activeCount(), 1u);
    service.asked.clear();

    // Reaches second 149, past the 120 at which the first retry would have fired; one more second
    // brings the one that is left.
    scheduler.advance(119);
    EXPECT_TRUE(service.asked.empty()) << "the first failure's retry is gone";
    scheduler.advance(1);
    EXPECT_EQ(service.asked.size(), 1u);

    service.answerWeather(sunny());
    EXPECT_EQ(scheduler.activeCount(), 0u);
    EXPECT_EQ(weather->availability(), WeatherAvailability::ready());

    // A success also cancels a retry still waiting.
    weather->refresh(true);
    service.answerWeather(serviceError());
    // Refreshes by hand while the retry from the failure is still waiting, so its success has
    // something to cancel.
    weather->refresh(true);
    service.answerWeather(sunny());
    EXPECT_EQ(scheduler.activeCount(), 0u);
}

TEST_F(WeatherProviderTest, TheAttributionIsAskedAfterEachSuccessUntilItArrives) {
    fetchAt(lyon, sunny());
    // This failure asks for no attribution, so the count stays at the one request made after the
    // first success.
    fetchAt(geneva, serviceError());
    EXPECT_EQ(service.attributionRequests, 1) << "asked after a success only";
    service.answerAttribution(networkError());
    EXPECT_EQ(weather->attributionURL(), std::nullopt);

    const WeatherService::Attribution attribution{QUrl(QStringLiteral("https://weather.test/licence")),
                                                  QUrl(QStringLiteral("https://weather.test/mark-dark.svg"))};
    // The failed attribution left nothing stored, so the next success asks again and the count
    // becomes two.
    weather->refresh(true);
    service.answerWeather(sunny());
    EXPECT_EQ(service.attributionRequests, 2);
    // The page and the mark have a signal each, so one answer that brings both gives two notices.
    int notified = 0;
    QObject::connect(weather.get(), &WeatherProvider::attributionURLChanged, [&notified] { ++notified; });
    QObject::connect(weather.get(), &WeatherProvider::attributionMarkURLChanged, [&notified] { ++notified; });
    service.answerAttribution(attribution);
    EXPECT_EQ(weather->attributionURL(), attribution.legalPageURL);
    EXPECT_EQ(weather->attributionMarkURL(), attribution.combinedMarkDarkURL);
    EXPECT_EQ(notified, 2);

    // The attribution has arrived by now, so a further success leaves the count at two.
    weather->refresh(true);
    service.answerWeather(sunny());
    EXPECT_EQ(service.attributionRequests, 2);
}

TEST_F(WeatherProviderTest, ThePlaceNameJoinsTheWeatherShownWhenItsLookupEnds) {
    weather->start();
    flush();
    const LocationFix first{45.76, 4.84, clock.now()};
    deliver(first);
    // The weather is answered before the lookup of the place name, so the first snapshot has to do
    // without one.
    service.answerWeather(sunny());
    EXPECT_EQ(weather->snapshot()->locationName, std::nullopt);
    const auto fetchedAt = weather->snapshot()->fetchedAt;
    // The name is added to the snapshot already shown. The fetch time stays as it was, since no
    // new weather was fetched.
    geocoder.answerOldest(std::vector{Placemark{QStringLiteral("Lyon"), {}}});
    flush();
    EXPECT_EQ(weather->snapshot()->locationName, QStringLiteral("Lyon")) << "without waiting for a fetch";
    EXPECT_EQ(weather->snapshot()->fetchedAt, fetchedAt);

    scheduler.advance(WeatherProvider::refreshInterval);
    ASSERT_EQ(manager.locationRequests, 2) << "the fix has grown old";
    // No lookup is answered for this second fix, so the name in the new snapshot is the one found
    // for the first.
    deliver({45.77, 4.85, clock.now()});
    service.answerWeather(sunny());
    EXPECT_EQ(weather->snapshot()->locationName, QStringLiteral("Lyon"));
}

TEST_F(WeatherProviderTest, StartKeepsOneRepeatingTimerAndStopEndsItButNotAFetchUnderWay) {
    // Stopping before any start is allowed and leaves nothing scheduled.
    weather->stop();
    EXPECT_EQ(scheduler.activeCount(), 0u);

    weather->setPlace(lyon);
    weather->start();
    weather->start();
    EXPECT_EQ(scheduler.activeCount(), 1u);
    flush();
    // Setting the place and starting twice may leave more than one request. Answering until none
    // is left keeps the test independent of their number.
    while (service.pendingWeather() > 0) {
        service.answerWeather(sunny());
    }
    service.asked.clear();
    scheduler.advance(WeatherProvider::refreshInterval);
    EXPECT_EQ(service.asked.size(), 1u);

    service.answerWeather(networkError());
    EXPECT_EQ(scheduler.activeCount(), 2u) << "the timer and the retry";
    // Puts a fetch under way before the stop, which cancels the timer and the retry but leaves
    // this request to be answered.
    weather->refresh(true);
    weather->stop();
    EXPECT_EQ(scheduler.activeCount(), 0u);
    // The 30 degrees differ from the default of 21.4, so the snapshot shows that the late answer
    // was still taken.
    service.answerWeather(sunny(30));
    EXPECT_EQ(weather->snapshot()->temperature, 30);

    weather->start();
    flush();
    service.answerWeather(networkError());
    // Destroyed without a stop, the provider itself has to cancel what the start and the failure
    // scheduled, as those callbacks would run on an object that no longer exists.
    weather.reset();
    EXPECT_EQ(scheduler.activeCount(), 0u) << "nothing fires for a provider that is gone";
}

TEST_F(WeatherProviderTest, AFetchForAPlaceLeftMeanwhileIsDropped) {
    // A late success could overwrite the new place's weather, and a late failure could change the
    // availability or schedule a retry, so both are tried.
    for (const auto& lateAnswer : {platform::ServiceResult<WeatherService::Weather>(sunny(5)),
                                   platform::ServiceResult<WeatherService::Weather>(networkError())}) {
        make();
        int done = 0;
        weather->setPlace(lyon);
        weather->refresh(true, [&done] { ++done; });
        weather->setPlace(geneva);
        flush();
        ASSERT_EQ(service.pendingWeather(), 3u); // Lyon by hand, then the posted ones for Lyon and Genève
        // The newest request is answered first, and taking out index 2 leaves the Lyon request
        // made by hand at index 0.
        service.answerWeather(2, sunny(25));
        service.answerWeather(0, lateAnswer);
        // The refresh whose answer is dropped still reports its end, and does so once.
        EXPECT_EQ(done, 1);
        EXPECT_EQ(weather->snapshot()->temperature, 25);
        EXPECT_EQ(weather->snapshot()->locationName, QStringLiteral("Genève"));
        EXPECT_EQ(weather->availability(), WeatherAvailability::ready());
        EXPECT_EQ(scheduler.activeCount(), 0u);
        // The service is shared by both rounds, so leftovers would shift the indices and the count
        // of three in the next one. The attribution requests are cleared for the same reason.
        while (service.pendingWeather() > 0) {
            service.answerWeather(0, sunny(5));
        }
        while (service.pendingAttribution() > 0) {
            service.answerAttribution(networkError());
        }
    }
}

TEST_F(WeatherProviderTest, RequestingLocationAccessAsksOnlyWhenUndeterminedButAlwaysRefreshes) {
    for (const auto status : {LocationAuthorization::notDetermined, LocationAuthorization::denied}) {
        SCOPED_TRACE(std::string(kit::rawValue(status)));
        manager.status = status;
        manager.authorizationRequests = 0;
        make();
        // With a fixed place the refresh gets through to the service whatever the access, and this
        // first fetch makes the last one recent.
        fetchAt(lyon, sunny());
        service.asked.clear();

        weather->requestLocationAccess();
        // The system is asked only while the user has not decided. After a denial the call just
        // refreshes.
        EXPECT_EQ(manager.authorizationRequests, status == LocationAuthorization::notDetermined ? 1 : 0);
        flush();
        EXPECT_EQ(service.asked.size(), 1u) << "forced, though the last fetch is recent";
        service.answerWeather(sunny());
    }
}

TEST_F(WeatherProviderTest, TheAnswerToTheLocationPromptRefreshesTheCurrentLocationsWeather) {
    manager.status = LocationAuthorization::notDetermined;
    make();
    // The refresh that comes with the request finds the access still undecided and ends without
    // asking for a location, so the count below starts from zero.
    weather->requestLocationAccess();
    flush();
    ASSERT_EQ(weather->availability(), WeatherAvailability::needsLocation());

    // The change of access alone sets off the new refresh; the test does not call refresh again.
    manager.changeAuthorization(LocationAuthorization::authorizedAlways);
    flush();
    EXPECT_EQ(manager.locationRequests, 1);
    deliver({45.76, 4.84, clock.now()});
    ASSERT_EQ(service.pendingWeather(), 1u);
    service.answerWeather(sunny());
    EXPECT_EQ(weather->availability(), WeatherAvailability::ready());

    // Taking the access back refreshes too, and that refresh ends with the denial and without a
    // fetch.
    manager.changeAuthorization(LocationAuthorization::denied);
    flush();
    EXPECT_EQ(weather->availability(), WeatherAvailability::locationDenied());

    // A fixed place needs no location: a change of access fetches nothing.
    fetchAt(lyon, sunny());
    // Clears the request of the fixed place itself, so anything asked afterwards would come from
    // the change of access.
    service.asked.clear();
    manager.changeAuthorization(LocationAuthorization::authorizedWhenInUse);
    flush();
    EXPECT_TRUE(service.asked.empty());
}

TEST_F(WeatherProviderTest, PassesTheLocationAuthorisationOn) {
    int notified = 0;
    QObject::connect(weather.get(), &WeatherProvider::authorizationChanged, [&notified] { ++notified; });
    manager.changeAuthorization(LocationAuthorization::denied);
    // The change reaches the weather provider through the location provider by a posted call, and
    // one change has to give one notice.
    flush();
    EXPECT_EQ(weather->authorization(), LocationAuthorization::denied);
    EXPECT_EQ(notified, 1);
}

} // namespace
} // namespace vumo::services
