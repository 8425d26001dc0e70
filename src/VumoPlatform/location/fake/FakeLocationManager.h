#pragma once

#include "VumoPlatform/location/LocationManager.h"

#include <utility>

namespace vumo::platform {

// A location manager whose status the test sets and whose delegate calls the test makes: requests
// are only counted, and nothing arrives until the test delivers it.
class FakeLocationManager final : public LocationManager {
public:
    kit::LocationAuthorization status = kit::LocationAuthorization::notDetermined;
    int authorizationRequests = 0;
    int locationRequests = 0;

    void setDelegate(LocationManagerDelegate* delegate) override { m_delegate = delegate; }
    kit::LocationAuthorization authorizationStatus() const override { return status; }
    void requestWhenInUseAuthorization() override { ++authorizationRequests; }
    void requestLocation() override { ++locationRequests; }

    LocationManagerDelegate* delegate() const { return m_delegate; }

    void deliver(const std::vector<LocationFix>& fixes) {
        if (m_delegate) {
            m_delegate->locationManagerDidUpdateLocations(fixes);
        }
    }
    void fail(const QString& error = QStringLiteral("The location is unknown.")) {
        if (m_delegate) {
            m_delegate->locationManagerDidFail(error);
        }
    }
    void changeAuthorization(kit::LocationAuthorization newStatus) {
        status = newStatus;
        if (m_delegate) {
            m_delegate->locationManagerDidChangeAuthorization();
        }
    }

private:
    LocationManagerDelegate* m_delegate = nullptr;
};

} // namespace vumo::platform
