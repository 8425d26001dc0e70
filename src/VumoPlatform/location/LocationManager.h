#pragma once

#include "VumoKit/location/LocationAuthorization.h"
#include "VumoKit/support/Date.h"

#include <QString>

#include <vector>

namespace vumo::platform {

// One position the desktop's location service delivered.
struct LocationFix {
    double latitude = 0; // degrees
    double longitude = 0;
    kit::Date timestamp; // when it was measured

    friend bool operator==(const LocationFix&, const LocationFix&) = default;
};

// What the location manager tells its owner. The calls may come from any context; the owner reads
// what it needs at once and does its work later on the main thread.
class LocationManagerDelegate {
public:
    virtual ~LocationManagerDelegate() = default;
    // authorizationStatus() changed.
    virtual void locationManagerDidChangeAuthorization() = 0;
    // Fixes arrived, oldest first (never empty from the real backends).
    virtual void locationManagerDidUpdateLocations(const std::vector<LocationFix>& fixes) = 0;
    // A one-shot request ended without a fix.
    virtual void locationManagerDidFail(const QString& error) = 0;
};

// The desktop's location service at reduced accuracy, one fix at a time. Main thread. Every one-shot
// request ends in an update or a failure.
class LocationManager {
public:
    virtual ~LocationManager() = default;

    // The delegate must outlive the manager or be unset first.
    virtual void setDelegate(LocationManagerDelegate* delegate) = 0;
    virtual kit::LocationAuthorization authorizationStatus() const = 0;
    // Asks the desktop whether this application may know its location; the answer arrives as an
    // authorisation change (and, when granted, as an update with the fix).
    virtual void requestWhenInUseAuthorization() = 0;
    // One fix, or a failure.
    virtual void requestLocation() = 0;
};

} // namespace vumo::platform
