#pragma once

namespace vumo::app {

class RudaActions;

// What the weather widget does besides showing the forecast.
class WeatherActions {
public:
    // The Desk's actions of the same notch; they must outlive these.
    explicit WeatherActions(RudaActions& desk) : m_desk(desk) {}

    void requestLocationAccess();
    // The weather service's sources page, once the service named one.
    void openWeatherSources();

private:
    RudaActions& m_desk;
};

} // namespace vumo::app
