#pragma once

#include "VumoPlatform/location/LocationManager.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

class QGeoPositionInfo;
class QGeoPositionInfoSource;

namespace vumo::platform {

// The desktop's location service through a QtPositioning source: GeoClue2 in the application, an
// NMEA log or socket in tests. Qt 6.4 has no permission API and GeoClue keeps the user's answer
// itself, so the status is learnt from how requests end: a fix means allowed, an access error means
// refused, unless GeoClue is not on the system bus at all (Qt reports that as an access error too),
// which means restricted. The last answer is kept by the owner and renewed quietly at creation.
// Every delegate call comes from the event loop, never from inside a call of the owner. Main thread.
class QtLocationManager final : public QObject, public LocationManager {
public:
    struct Options {
        QString sourceName = {}; // a QtPositioning plugin: "geoclue2", "nmea"
        QVariantMap parameters = {};
        std::optional<kit::LocationAuthorization> storedAnswer = {};
        std::function<void(kit::LocationAuthorization)> remember = {}; // stores a new answer
        int requestTimeoutMilliseconds = 30'000;
    };

    explicit QtLocationManager(Options options, QObject* parent = nullptr);
    ~QtLocationManager() override;

    void setDelegate(LocationManagerDelegate* delegate) override;
    kit::LocationAuthorization authorizationStatus() const override;
    void requestWhenInUseAuthorization() override;
    void requestLocation() override;

private:
    enum class Purpose { authorization, location, renewal };

    QGeoPositionInfoSource* createSource();
    void request(Purpose purpose);
    void positionUpdated(const QGeoPositionInfo& info);
    void requestFailed(int error);
    // Asks the system bus whether GeoClue is there or can be started; answers later.
    void checkGeoClue(std::function<void(bool present)> done);
    void setStatus(kit::LocationAuthorization status, bool remember);
    bool usesGeoClue() const;

    Options m_options;
    QGeoPositionInfoSource* m_source = nullptr;
    LocationManagerDelegate* m_delegate = nullptr;
    kit::LocationAuthorization m_status = kit::LocationAuthorization::notDetermined;
    // The request under way, shared by every call made while it runs.
    bool m_requesting = false;
    bool m_sourceUsed = false; // the source has had a request
    bool m_locationWanted = false;
    bool m_authorizationWanted = false;
};

} // namespace vumo::platform
