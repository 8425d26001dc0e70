#include "VumoPlatform/location/linux/QtLocationManager.h"

#include "VumoDBus/Calls.h"
#include "VumoPlatform/runtime/MainThread.h"
#include "VumoPlatform/support/Logging.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDateTime>
#include <QGeoPositionInfo>
#include <QGeoPositionInfoSource>

namespace vumo::platform {
namespace {

using kit::LocationAuthorization;

const QString geoClueSource = QStringLiteral("geoclue2");
const QString geoClueName = QStringLiteral("org.freedesktop.GeoClue2");

QString failureText(int error) {
    switch (error) {
    case QGeoPositionInfoSource::AccessError:
        return QStringLiteral("Access to the location was denied.");
    case QGeoPositionInfoSource::ClosedError:
        return QStringLiteral("The location source closed.");
    case QGeoPositionInfoSource::UpdateTimeoutError:
        return QStringLiteral("No location arrived in time.");
    default:
        return QStringLiteral("The location source failed.");
    }
}

const QString noSourceText = QStringLiteral("No location service is available.");

LocationFix fixOf(const QGeoPositionInfo& info) {
    const QDateTime measured = info.timestamp();
    const qint64 milliseconds =
        measured.isValid() ? measured.toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch();
    return {info.coordinate().latitude(), info.coordinate().longitude(),
            kit::Date::fromSecondsSince1970(double(milliseconds) / 1000.0)};
}

QDBusMessage busCall(const QString& method) {
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                          QStringLiteral("/org/freedesktop/DBus"),
                                          QStringLiteral("org.freedesktop.DBus"), method);
}

} // namespace

QtLocationManager::QtLocationManager(Options options, QObject* parent)
    : QObject(parent), m_options(std::move(options)) {
    m_source = createSource();
    if (!m_source) {
        qCWarning(platformLog) << "No location source" << m_options.sourceName << "could be created";
        m_status = LocationAuthorization::restricted;
        return;
    }

    if (m_options.storedAnswer && *m_options.storedAnswer != LocationAuthorization::restricted) {
        m_status = *m_options.storedAnswer;
    }
    if (usesGeoClue()) {
        checkGeoClue([this](bool present) {
            if (!present) {
                qCWarning(platformLog) << "GeoClue is not on the system bus; location is unavailable";
                setStatus(LocationAuthorization::restricted, false);
            }
        });
    }
    if (m_status != LocationAuthorization::notDetermined) {
        // The desktop may have changed its answer since; posted so the owner can set its delegate.
        postTo(this, [this] { request(Purpose::renewal); });
    }
}

QtLocationManager::~QtLocationManager() {
    // The source may still report while it is torn down; nobody is left to hear it.
    if (m_source) {
        m_source->disconnect(this);
    }
}

void QtLocationManager::setDelegate(LocationManagerDelegate* delegate) {
    m_delegate = delegate;
}

kit::LocationAuthorization QtLocationManager::authorizationStatus() const {
    return m_status;
}

void QtLocationManager::requestWhenInUseAuthorization() {
    postTo(this, [this] {
        if (m_source && m_status == LocationAuthorization::notDetermined) {
            request(Purpose::authorization);
        }
    });
}

void QtLocationManager::requestLocation() {
    postTo(this, [this] {
        if (!m_source) {
            if (m_delegate) {
                m_delegate->locationManagerDidFail(noSourceText);
            }
            return;
        }
        request(Purpose::location);
    });
}

QGeoPositionInfoSource* QtLocationManager::createSource() {
    auto* source = QGeoPositionInfoSource::createSource(m_options.sourceName, m_options.parameters, this);
    if (!source) {
        return nullptr;
    }
    // A town is all the weather needs; satellites would only cost time and power.
    source->setPreferredPositioningMethods(QGeoPositionInfoSource::NonSatellitePositioningMethods);
    connect(source, &QGeoPositionInfoSource::positionUpdated, this, &QtLocationManager::positionUpdated);
    connect(source, &QGeoPositionInfoSource::errorOccurred, this,
            [this](QGeoPositionInfoSource::Error error) { requestFailed(error); });
    return source;
}

void QtLocationManager::request(Purpose purpose) {
    m_locationWanted = m_locationWanted || purpose == Purpose::location;
    m_authorizationWanted = m_authorizationWanted || purpose == Purpose::authorization;
    if (m_requesting) {
        return;
    }
    if (m_sourceUsed && usesGeoClue()) {
        // The GeoClue source stops its client after every request and forgets the client only when
        // GeoClue confirms; a request started before that confirmation reads the forgotten client and
        // crashes. A fresh source has a client of its own; deleting the old one drops its pending calls.
        if (auto* fresh = createSource()) {
            m_source->disconnect(this);
            m_source->deleteLater();
            m_source = fresh;
        }
    }
    m_requesting = true;
    m_sourceUsed = true;
    m_source->requestUpdate(m_options.requestTimeoutMilliseconds);
}

void QtLocationManager::positionUpdated(const QGeoPositionInfo& info) {
    // The GeoClue source reports a fix both when GeoClue announces it and when its start is confirmed;
    // a request is answered once, and what comes after it answers nothing.
    if (!m_requesting) {
        return;
    }
    if (!info.coordinate().isValid()) {
        requestFailed(QGeoPositionInfoSource::UnknownSourceError);
        return;
    }
    m_requesting = false;
    m_locationWanted = false;
    m_authorizationWanted = false;
    setStatus(LocationAuthorization::authorizedAlways, true);
    if (m_delegate) {
        m_delegate->locationManagerDidUpdateLocations({fixOf(info)});
    }
}

void QtLocationManager::requestFailed(int error) {
    qCDebug(platformLog) << "Location request failed:" << failureText(error);
    const bool locationWanted = m_locationWanted;
    const bool authorizationWanted = m_authorizationWanted;
    m_requesting = false;
    m_locationWanted = false;
    m_authorizationWanted = false;

    const auto finish = [this, error, locationWanted, authorizationWanted] {
        // A refused authorisation request is answered by the status change itself.
        if (m_delegate &&
            (locationWanted || (authorizationWanted && error != QGeoPositionInfoSource::AccessError))) {
            m_delegate->locationManagerDidFail(failureText(error));
        }
    };
    if (error != QGeoPositionInfoSource::AccessError) {
        finish();
    } else if (!usesGeoClue()) {
        setStatus(LocationAuthorization::denied, true);
        finish();
    } else {
        // Qt reports a GeoClue missing from the bus as an access error too; that is no answer of the user's.
        checkGeoClue([this, finish](bool present) {
            setStatus(present ? LocationAuthorization::denied : LocationAuthorization::restricted, present);
            finish();
        });
    }
}

void QtLocationManager::checkGeoClue(std::function<void(bool present)> done) {
    const QDBusConnection bus = QDBusConnection::systemBus();
    auto owner = busCall(QStringLiteral("NameHasOwner"));
    owner << geoClueName;
    dbus::asyncCall(bus, owner, this, [this, bus, done = std::move(done)](const QDBusMessage& reply) {
        if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool()) {
            done(true);
            return;
        }
        dbus::asyncCall(bus, busCall(QStringLiteral("ListActivatableNames")), this,
                        [done](const QDBusMessage& names) {
                            done(names.type() == QDBusMessage::ReplyMessage &&
                                 names.arguments().value(0).toStringList().contains(geoClueName));
                        });
    });
}

void QtLocationManager::setStatus(kit::LocationAuthorization status, bool remember) {
    if (status == m_status) {
        return;
    }
    m_status = status;
    if (remember && m_options.remember) {
        m_options.remember(status);
    }
    if (m_delegate) {
        m_delegate->locationManagerDidChangeAuthorization();
    }
}

bool QtLocationManager::usesGeoClue() const {
    return m_options.sourceName == geoClueSource;
}

} // namespace vumo::platform
