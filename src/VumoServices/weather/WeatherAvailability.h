#pragma once

#include <QString>

#include <utility>

namespace vumo::services {

// Whether weather can be shown, and if not, what the user can do about it.
class WeatherAvailability {
public:
    enum class Kind { ready, needsLocation, locationDenied, noLocationService, failed };

    // Nothing is known before the location is.
    WeatherAvailability() = default;

    static WeatherAvailability ready() { return WeatherAvailability(Kind::ready, {}); }
    static WeatherAvailability needsLocation() { return WeatherAvailability(Kind::needsLocation, {}); }
    static WeatherAvailability locationDenied() { return WeatherAvailability(Kind::locationDenied, {}); }
    // Nothing on the computer finds its location (no location service runs), so there is nothing
    // to allow either.
    static WeatherAvailability noLocationService() {
        return WeatherAvailability(Kind::noLocationService, {});
    }
    // `message` tells the user what went wrong.
    static WeatherAvailability failed(QString message) {
        return WeatherAvailability(Kind::failed, std::move(message));
    }

    Kind kind() const { return m_kind; }
    // Empty unless failed.
    const QString& message() const { return m_message; }

    friend bool operator==(const WeatherAvailability&, const WeatherAvailability&) = default;

private:
    WeatherAvailability(Kind kind, QString message) : m_kind(kind), m_message(std::move(message)) {}

    Kind m_kind = Kind::needsLocation;
    QString m_message;
};

} // namespace vumo::services
