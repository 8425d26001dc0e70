/*
 * Turns the chosen place into coordinates, fetches the weather there and keeps the answer beside
 * an availability that says why there may be none. refresh() takes the coordinates from a fixed
 * place or from the location provider, fetch() asks the service and fetched() applies the answer.
 * The place travels with the request and is compared with m_place when an answer lands, so a late
 * answer for a place the user has left changes no state. A failure keeps the old snapshot and arms
 * a single retry, which the next applied success cancels.
 */
#include "VumoServices/weather/WeatherProvider.h"

#include "VumoPlatform/runtime/MainThread.h"
#include "VumoServices/support/Logging.h"

#include <utility>

namespace vumo::services {

using platform::ServiceError;
using platform::WeatherService;

WeatherProvider::WeatherProvider(LocationProvider& locations, WeatherService& service,
                                 platform::Scheduler& scheduler, const kit::ClockSource& clock, bool trace,
                                 QObject* parent)
    : QObject(parent), m_locations(locations), m_service(service), m_scheduler(scheduler), m_clock(clock),
      m_trace(trace) {
    // The user's answer to the location prompt arrives after the request's own refresh has found no
    // access yet, so the weather for the current location is asked again as soon as it changes.
    connect(&m_locations, &LocationProvider::authorizationChanged, this, [this] {
        emit authorizationChanged();
        // A fixed place needs no location access, so its weather is left alone.
        if (m_place.isCurrent()) {
            refresh(true);
        }
    });
    // The first fetch after launch goes out before the first fix has a name; the name joins the
    // weather shown as soon as the lookup ends instead of at the next fetch.
    connect(&m_locations, &LocationProvider::placeNameChanged, this, [this] {
        if (m_snapshot && m_place.isCurrent()) {
            // Only the name changes in the copy; `fetchedAt` stays, so the weather does not look
            // newer than it is.
            WeatherSnapshot named = *m_snapshot;
            named.locationName = m_locations.placeName();
            setSnapshot(std::move(named));
        }
    });
}

WeatherProvider::~WeatherProvider() {
    stop();
}

void WeatherProvider::setPlace(const WeatherPlace& place) {
    if (place == m_place) {
        return;
    }
    m_place = place;
    emit placeChanged();
    // Forced, because m_lastFetch may still be recent from the old place and would make a plain
    // refresh skip the new one. The old snapshot stays until the new weather lands.
    postForcedRefresh();
}

void WeatherProvider::start() {
    postForcedRefresh();
    if (m_timer != 0) {
        m_scheduler.cancel(m_timer);
    }
    // The timer's refresh is not forced. If a retry succeeded at 1000 s, the tick at 1200 s finds
    // a fetch 200 s old and skips it; the tick at 2400 s fetches.
    m_timer = m_scheduler.scheduleRepeating(
        refreshInterval, platform::weakCallback(this, [](WeatherProvider* self) { self->refresh(false); }));
}

void WeatherProvider::stop() {
    if (m_timer != 0) {
        m_scheduler.cancel(m_timer);
        m_timer = 0;
    }
    cancelRetry();
}

void WeatherProvider::requestLocationAccess() {
    m_locations.requestAccess();
    postForcedRefresh();
}

void WeatherProvider::refresh(bool force, std::function<void()> done) {
    // Holds `done` by reference, so it serves only the paths that end within this call. The others
    // move `done` into their callback.
    auto finish = [&done] {
        if (done) {
            done();
        }
    };
    // m_lastFetch is set by applied successes alone, so a failure never holds back the next
    // attempt. A fetch 599 s old is recent enough, one 600 s old is not.
    if (!force && m_lastFetch && m_clock.now() - *m_lastFetch < freshness) {
        finish();
        return;
    }
    // A copy to send along: m_place may change before the answer comes.
    const WeatherPlace place = m_place;
    if (!place.isCurrent()) {
        fetch(place, {place.latitude(), place.longitude()}, place.name(), std::move(done));
        return;
    }
    // Without access there is nothing to fetch and no retry is armed; the authorizationChanged
    // connection made in the constructor asks again when the access changes.
    switch (m_locations.authorization()) {
    case kit::LocationAuthorization::notDetermined:
        setAvailability(WeatherAvailability::needsLocation());
        finish();
        return;
    case kit::LocationAuthorization::restricted:
        setAvailability(WeatherAvailability::noLocationService());
        finish();
        return;
    case kit::LocationAuthorization::denied:
        setAvailability(WeatherAvailability::locationDenied());
        finish();
        return;
    case kit::LocationAuthorization::authorizedAlways:
    case kit::LocationAuthorization::authorizedWhenInUse:
        break;
    }
    m_locations.current(platform::weakCallback(
        this,
        [place, done = std::move(done)](WeatherProvider* self, std::optional<platform::LocationFix> fix) {
            if (!fix) {
                // The user may have chosen a fixed place while the fix was awaited, and a missing
                // location says nothing about that one. `done` runs either way.
                if (self->m_place == place) {
                    self->setAvailability(WeatherAvailability::needsLocation());
                }
                if (done) {
                    done();
                }
                return;
            }
            // Named when the answer lands, by the newest name the location provider has.
            self->fetch(place, {fix->latitude, fix->longitude}, std::nullopt, done);
        }));
}

void WeatherProvider::fetch(const WeatherPlace& place, WeatherService::Coordinate at,
                            std::optional<QString> name, std::function<void()> done) {
    m_service.weather(at,
                      platform::weakCallback(this, [place, name = std::move(name), done = std::move(done)](
                                                       WeatherProvider* self, const auto& result) {
                          // Applied first, so `done` already sees the new snapshot or
                          // availability.
                          self->fetched(place, name, result);
                          if (done) {
                              done();
                          }
                      }));
}

void WeatherProvider::fetched(const WeatherPlace& place, const std::optional<QString>& name,
                              const platform::ServiceResult<WeatherService::Weather>& result) {
    // A failure is logged even for a place that was left; only its effect on the state is dropped.
    if (const auto* error = std::get_if<ServiceError>(&result)) {
        qCCritical(servicesLog, "fetch failed: %s %ld \u2014 %s", qUtf8Printable(error->domain), error->code,
                   qUtf8Printable(error->description));
        if (m_trace) {
            qCDebug(servicesLog, "weather fetch failed: %s %ld \u2014 %s", qUtf8Printable(error->domain),
                    error->code, qUtf8Printable(error->fullDescription));
        }
        // A fetch for a place the user has left must not speak for the new one.
        if (place == m_place) {
            fetchFailed(*error);
        }
        return;
    }
    if (place != m_place) {
        return;
    }
    const WeatherService::Weather& weather = std::get<WeatherService::Weather>(result);
    // The name is read at landing for the current location, so a lookup that ended during the
    // fetch is included. A fixed place keeps the name it was chosen with.
    setSnapshot(WeatherSnapshot{weather.temperature, weather.apparentTemperature, weather.condition,
                                weather.symbolName, weather.isDaylight, weather.high, weather.low,
                                place.isCurrent() ? m_locations.placeName() : name, m_clock.now()});
    m_lastFetch = m_clock.now();
    setAvailability(WeatherAvailability::ready());
    // A retry still pending from an earlier failure would only repeat this fetch.
    cancelRetry();
    if (!m_attributionURL) {
        askAttribution(place);
    }
}

void WeatherProvider::fetchFailed(const ServiceError& error) {
    setAvailability(WeatherAvailability::failed(
        QString::fromUtf8(error.isNetwork() ? networkFailureMessage : serviceFailureMessage)));
    scheduleRetry();
}

void WeatherProvider::askAttribution(const WeatherPlace& place) {
    // A failure leaves the attribution absent, so the next successful fetch asks again.
    m_service.attribution(platform::weakCallback(this, [place](WeatherProvider* self, const auto& result) {
        const auto* attribution = std::get_if<WeatherService::Attribution>(&result);
        // Dropped when the place has changed; the URL then stays unset and the next applied
        // success asks again.
        if (attribution && place == self->m_place) {
            self->setAttribution(*attribution);
        }
    }));
}

void WeatherProvider::postForcedRefresh() {
    platform::postTo(this, [this] { refresh(true); });
}

void WeatherProvider::scheduleRetry() {
    // Keeps at most one retry pending, however many fetches fail in a row.
    cancelRetry();
    m_retry = m_scheduler.scheduleOnce(retryDelay, platform::weakCallback(this, [](WeatherProvider* self) {
                                           // This timer has fired, so its id is forgotten before
                                           // the refresh, which may arm a new one.
                                           self->m_retry = 0;
                                           // Forced, or a recent success would swallow it: with a
                                           // success at 0 s and a forced fetch failing at 100 s,
                                           // the retry at 220 s is still within the 600 s of
                                           // freshness.
                                           self->refresh(true);
                                       }));
}

void WeatherProvider::cancelRetry() {
    if (m_retry != 0) {
        m_scheduler.cancel(m_retry);
        m_retry = 0;
    }
}

void WeatherProvider::setSnapshot(WeatherSnapshot snapshot) {
    // Snapshots include `fetchedAt`, so a new fetch normally counts as a change even when the
    // weather is the same.
    if (m_snapshot != snapshot) {
        m_snapshot = std::move(snapshot);
        emit snapshotChanged();
    }
}

void WeatherProvider::setAvailability(WeatherAvailability availability) {
    if (m_availability != availability) {
        m_availability = std::move(availability);
        emit availabilityChanged();
    }
}

void WeatherProvider::setAttribution(const WeatherService::Attribution& attribution) {
    // The page and the mark are compared and announced separately, so a change of one does not
    // signal the other.
    if (m_attributionURL != attribution.legalPageURL) {
        m_attributionURL = attribution.legalPageURL;
        emit attributionURLChanged();
    }
    if (m_attributionMarkURL != attribution.combinedMarkDarkURL) {
        m_attributionMarkURL = attribution.combinedMarkDarkURL;
        emit attributionMarkURLChanged();
    }
}

} // namespace vumo::services
