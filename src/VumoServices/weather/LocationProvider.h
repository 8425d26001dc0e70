#pragma once

#include "VumoKit/location/LocationAuthorization.h"
#include "VumoKit/support/ClockSource.h"
#include "VumoPlatform/location/LocationManager.h"
#include "VumoPlatform/location/ReverseGeocoder.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vumo::services {

// Where the computer is, as the desktop's location service last said, and the name of that place.
// Hands out a recent fix without asking again. Every notify signal fires only on a real change.
// Main thread.
class LocationProvider final : public QObject, public platform::LocationManagerDelegate {
    Q_OBJECT

public:
    // A fix younger than this is answered without a new request.
    static constexpr kit::TimeInterval freshness = 900.0;

    using Completion = std::function<void(std::optional<platform::LocationFix>)>;

    // Becomes the manager's delegate and reads its authorisation; requests nothing. The manager,
    // geocoder and clock outlive the provider.
    LocationProvider(platform::LocationManager& manager, platform::ReverseGeocoder& geocoder,
                     const kit::ClockSource& clock, QObject* parent = nullptr);
    ~LocationProvider() override;

    // The last fix; kept when later requests fail.
    const std::optional<platform::LocationFix>& location() const { return m_location; }
    kit::LocationAuthorization authorization() const { return m_authorization; }
    // The locality of the last fix, else its region; none while unknown.
    const std::optional<QString>& placeName() const { return m_placeName; }

    // Asks the desktop for access when it was never asked.
    void requestAccess();
    // A fix: a recent one at once, else the next the manager delivers; none without access, or the
    // last known one (maybe none) when the request fails.
    void current(Completion completion);

    void locationManagerDidChangeAuthorization() override;
    void locationManagerDidUpdateLocations(const std::vector<platform::LocationFix>& fixes) override;
    void locationManagerDidFail(const QString& error) override;

signals:
    void locationChanged();
    void authorizationChanged();
    void placeNameChanged();

private:
    void updated(const platform::LocationFix& fix);
    void failed();
    void lookUpPlaceName(const platform::LocationFix& fix);

    void setLocation(const platform::LocationFix& location);
    void setAuthorization(kit::LocationAuthorization authorization);
    void setPlaceName(std::optional<QString> placeName);

    platform::LocationManager& m_manager;
    platform::ReverseGeocoder& m_geocoder;
    const kit::ClockSource& m_clock;

    std::optional<platform::LocationFix> m_location;
    kit::LocationAuthorization m_authorization;
    std::optional<QString> m_placeName;
    // Callers waiting for the next fix, in arrival order.
    std::vector<Completion> m_pending;
};

} // namespace vumo::services
