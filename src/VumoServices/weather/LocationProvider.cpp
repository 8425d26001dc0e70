/*
 * Answers requests for a position from the last fix while it is young enough, and otherwise queues
 * the caller and asks the manager. The manager's callbacks are posted to the main thread, where
 * updated() or failed() empties the queue. A fix that differs from the last one also starts a name
 * lookup, whose answer counts only while that fix is still the current one.
 */
#include "VumoServices/weather/LocationProvider.h"

#include "VumoPlatform/runtime/MainThread.h"

#include <QPointer>

#include <utility>

namespace vumo::services {

using platform::LocationFix;
using platform::ReverseGeocoder;

namespace {

// An empty string counts as absent, so bestName() goes on to the region instead of returning a
// blank town.
std::optional<QString> nonEmpty(const std::optional<QString>& text) {
    if (text && !text->isEmpty()) {
        return text;
    }
    return std::nullopt;
}

// The best placemark's town, else its region.
std::optional<QString>
bestName(const platform::ServiceResult<std::vector<ReverseGeocoder::Placemark>>& result) {
    // A failed lookup and an empty list both give none, and setPlaceName() then clears the name of
    // the earlier fix.
    const auto* placemarks = std::get_if<std::vector<ReverseGeocoder::Placemark>>(&result);
    if (!placemarks || placemarks->empty()) {
        return std::nullopt;
    }
    const ReverseGeocoder::Placemark& best = placemarks->front();
    if (auto locality = nonEmpty(best.locality)) {
        return locality;
    }
    return nonEmpty(best.administrativeArea);
}

} // namespace

LocationProvider::LocationProvider(platform::LocationManager& manager, ReverseGeocoder& geocoder,
                                   const kit::ClockSource& clock, QObject* parent)
    : QObject(parent), m_manager(manager), m_geocoder(geocoder), m_clock(clock),
      m_authorization(manager.authorizationStatus()) {
    m_manager.setDelegate(this);
}

LocationProvider::~LocationProvider() {
    // The manager outlives this object, so it must not keep a pointer to it.
    m_manager.setDelegate(nullptr);
}

void LocationProvider::requestAccess() {
    if (m_authorization == kit::LocationAuthorization::notDetermined) {
        m_manager.requestWhenInUseAuthorization();
    }
}

void LocationProvider::current(Completion completion) {
    if (m_authorization != kit::LocationAuthorization::authorizedAlways) {
        completion(std::nullopt);
        return;
    }
    // A timestamp ahead of the clock is taken as just measured.
    if (m_location && m_clock.now() - m_location->timestamp < freshness) {
        // Runs inside current() itself, before it returns. With a freshness of 900 s, a fix 899 s
        // old is handed out here and one 900 s old leads to a new request.
        completion(m_location);
        return;
    }
    // Queued before the request goes out, so its answer finds the caller waiting. The first fix to
    // arrive answers everyone queued, whichever call asked for it.
    m_pending.push_back(std::move(completion));
    m_manager.requestLocation();
}

// The manager may call from any context: read now, apply on the main thread.

void LocationProvider::locationManagerDidChangeAuthorization() {
    const kit::LocationAuthorization status = m_manager.authorizationStatus();
    platform::postTo(this, [this, status] { setAuthorization(status); });
}

void LocationProvider::locationManagerDidUpdateLocations(const std::vector<LocationFix>& fixes) {
    if (fixes.empty()) {
        return;
    }
    // The last fix of the batch is copied into the closure, which may run after the manager's
    // vector is gone.
    platform::postTo(this, [this, fix = fixes.back()] { updated(fix); });
}

void LocationProvider::locationManagerDidFail(const QString& /*error*/) {
    platform::postTo(this, [this] { failed(); });
}

void LocationProvider::updated(const LocationFix& fix) {
    // The desktop's service may deliver one fix twice; its name is known or being looked up already.
    const bool known = m_location == fix;
    // Comes after the comparison above: once the fix is stored, the two would always be equal and
    // no name would be looked up.
    setLocation(fix);
    const QPointer<LocationProvider> guard(this);
    // The queue is emptied before the first call, so a completion that calls current() again
    // cannot change the list being walked. A completion may also delete this object, hence the
    // guard after each call.
    for (const Completion& completion : std::exchange(m_pending, {})) {
        completion(fix);
        if (!guard) {
            return;
        }
    }
    if (!known) {
        lookUpPlaceName(fix);
    }
}

void LocationProvider::failed() {
    const QPointer<LocationProvider> guard(this);
    // A copy, so that all waiters get the same answer even if one of them causes a change.
    const std::optional<LocationFix> last = m_location;
    for (const Completion& completion : std::exchange(m_pending, {})) {
        completion(last);
        if (!guard) {
            return;
        }
    }
}

void LocationProvider::lookUpPlaceName(const LocationFix& fix) {
    m_geocoder.reverseGeocode(fix,
                              platform::weakCallback(this, [fix](LocationProvider* self, const auto& result) {
                                  // A slow answer must never name a newer fix.
                                  if (self->m_location == fix) {
                                      self->setPlaceName(bestName(result));
                                  }
                              }));
}

void LocationProvider::setLocation(const LocationFix& location) {
    if (m_location != location) {
        m_location = location;
        emit locationChanged();
    }
}

void LocationProvider::setAuthorization(kit::LocationAuthorization authorization) {
    if (m_authorization != authorization) {
        m_authorization = authorization;
        emit authorizationChanged();
    }
}

void LocationProvider::setPlaceName(std::optional<QString> placeName) {
    if (m_placeName != placeName) {
        m_placeName = std::move(placeName);
        emit placeNameChanged();
    }
}

} // namespace vumo::services
