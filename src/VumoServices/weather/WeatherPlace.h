#pragma once

#include <QString>

#include <utility>

namespace vumo::services {

// Which place the weather is for: where the computer is, or a place the user chose.
class WeatherPlace {
public:
    WeatherPlace() = default; // the current location

    static WeatherPlace current() { return {}; }
    static WeatherPlace fixed(double latitude, double longitude, QString name) {
        WeatherPlace place;
        place.m_isFixed = true;
        place.m_latitude = latitude;
        place.m_longitude = longitude;
        place.m_name = std::move(name);
        return place;
    }

    bool isCurrent() const { return !m_isFixed; }
    // Degrees; meaningful only for a fixed place.
    double latitude() const { return m_latitude; }
    double longitude() const { return m_longitude; }
    const QString& name() const { return m_name; }

    friend bool operator==(const WeatherPlace&, const WeatherPlace&) = default;

private:
    bool m_isFixed = false;
    double m_latitude = 0;
    double m_longitude = 0;
    QString m_name;
};

} // namespace vumo::services
