#pragma once

#include "VumoKit/location/LocationAuthorization.h"
#include "VumoKit/support/ClockSource.h"
#include "VumoPlatform/runtime/Scheduler.h"
#include "VumoPlatform/weather/WeatherService.h"
#include "VumoServices/weather/LocationProvider.h"
#include "VumoServices/weather/WeatherAvailability.h"
#include "VumoServices/weather/WeatherPlace.h"
#include "VumoServices/weather/WeatherSnapshot.h"

#include <QObject>
#include <QUrl>

#include <functional>
#include <optional>

namespace vumo::services {

// The weather at the chosen place: fetched on start, every 1200 s (skipped while the last fetch is
// younger than 600 s), when the place changes, when the location access changes while the place is
// the current location, and 120 s after a failure. The current location's name follows the location
// provider's. Every notify signal fires only on a real change. Main thread.
class WeatherProvider final : public QObject {
    Q_OBJECT

public:
    static constexpr kit::TimeInterval refreshInterval = 1200.0;
    static constexpr kit::TimeInterval freshness = 600.0;
    static constexpr kit::TimeInterval retryDelay = 120.0;

    static constexpr const char* networkFailureMessage = "Check your internet connection.";
    static constexpr const char* serviceFailureMessage =
        "Weather isn't available right now. It'll retry on its own.";

    // Starts nothing. The location provider, service, scheduler and clock outlive the provider;
    // `trace` adds a trace line with everything known about each failure.
    WeatherProvider(LocationProvider& locations, platform::WeatherService& service,
                    platform::Scheduler& scheduler, const kit::ClockSource& clock, bool trace,
                    QObject* parent = nullptr);
    ~WeatherProvider() override;

    // The last weather fetched; kept through later failures.
    const std::optional<WeatherSnapshot>& snapshot() const { return m_snapshot; }
    const WeatherAvailability& availability() const { return m_availability; }
    // The service's legal page and its mark; none until the service named them.
    const std::optional<QUrl>& attributionURL() const { return m_attributionURL; }
    const std::optional<QUrl>& attributionMarkURL() const { return m_attributionMarkURL; }
    const WeatherPlace& place() const { return m_place; }
    // A different place is fetched at once.
    void setPlace(const WeatherPlace& place);
    kit::LocationAuthorization authorization() const { return m_locations.authorization(); }

    // Fetches now and every 1200 s; calling it again replaces the timer.
    void start();
    // Stops the timer and a pending retry; a fetch under way still lands.
    void stop();
    // Asks the desktop for location access when it was never asked, and fetches again.
    void requestLocationAccess();
    // Fetches unless `force` is false and the last fetch is recent. `done` runs once the outcome is
    // applied (or dropped because the place changed meanwhile).
    void refresh(bool force, std::function<void()> done = {});

signals:
    void snapshotChanged();
    void availabilityChanged();
    void attributionURLChanged();
    void attributionMarkURLChanged();
    void placeChanged();
    void authorizationChanged();

private:
    void fetch(const WeatherPlace& place, platform::WeatherService::Coordinate at,
               std::optional<QString> name, std::function<void()> done);
    void fetched(const WeatherPlace& place, const std::optional<QString>& name,
                 const platform::ServiceResult<platform::WeatherService::Weather>& result);
    void fetchFailed(const platform::ServiceError& error);
    void askAttribution(const WeatherPlace& place);
    void postForcedRefresh();
    void scheduleRetry();
    void cancelRetry();

    void setSnapshot(WeatherSnapshot snapshot);
    void setAvailability(WeatherAvailability availability);
    void setAttribution(const platform::WeatherService::Attribution& attribution);

    LocationProvider& m_locations;
    platform::WeatherService& m_service;
    platform::Scheduler& m_scheduler;
    const kit::ClockSource& m_clock;
    const bool m_trace;

    std::optional<WeatherSnapshot> m_snapshot;
    WeatherAvailability m_availability;
    std::optional<QUrl> m_attributionURL;
    std::optional<QUrl> m_attributionMarkURL;
    WeatherPlace m_place;
    std::optional<kit::Date> m_lastFetch;

    platform::Scheduler::TimerId m_timer = 0;
    platform::Scheduler::TimerId m_retry = 0;
};

} // namespace vumo::services
