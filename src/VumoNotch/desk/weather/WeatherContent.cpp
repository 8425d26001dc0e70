/*
 * Turns the provider's state into one complete value for the widget to draw, with no state kept
 * between calls. The availability kind picks the view, and fields that view does not use keep
 * their defaults. The action travels with the texts, so the code that handles a click can switch
 * on it without looking at the availability again.
 */
#include "VumoNotch/desk/weather/WeatherContent.h"

#include "VumoNotch/desk/weather/WeatherReading.h"

namespace vumo::app {

WeatherContent WeatherContent::from(const services::WeatherAvailability& availability,
                                    const std::optional<services::WeatherSnapshot>& snapshot,
                                    const std::optional<QUrl>& attributionURL, const QLocale& locale,
                                    bool canOpenSettings) {
    using Kind = services::WeatherAvailability::Kind;
    WeatherContent content;
    // Set ahead of the switch so that every view carries the attribution, including loading and
    // the empty states.
    content.attributionLabel = WeatherReading::attributionLabel(attributionURL);
    content.attributionHelp = WeatherReading::attributionHelp(attributionURL);
    switch (availability.kind()) {
    case Kind::ready:
        // Ready does not imply a forecast has arrived; until a snapshot exists the widget shows
        // the loading view and no reading fields.
        if (!snapshot) {
            content.view = QString::fromLatin1(loadingView);
            break;
        }
        {
            // One unit serves both the temperature and the range, so a reading never mixes scales.
            // The enclosing braces are needed too: without them the later case labels would jump
            // past this initialisation, which C++ rejects.
            const services::TemperatureUnit unit = WeatherReading::preferredUnit(locale);
            content.view = QString::fromLatin1(readingView);
            content.symbol = snapshot->symbolName;
            content.temperature = services::WeatherSnapshot::formatted(snapshot->temperature, unit, locale);
            content.condition = snapshot->condition;
            content.range = WeatherReading::rangeLine(*snapshot, unit, locale);
            content.place = snapshot->locationName.value_or(QString());
        }
        break;
    case Kind::needsLocation:
        content.view = QString::fromLatin1(emptyStateView);
        content.symbol = QStringLiteral("location");
        content.message = QStringLiteral("Weather where you are");
        content.detail = QStringLiteral("Location is used at reduced accuracy.");
        content.actionTitle = QStringLiteral("Continue");
        // actionEnabled keeps its default of true here, so the button can be pressed at once.
        content.action = Action::requestLocation;
        break;
    case Kind::locationDenied:
        content.view = QString::fromLatin1(emptyStateView);
        content.symbol = QStringLiteral("location.slash");
        content.message = QStringLiteral("Location is off for VumoNotch");
        content.detail = QStringLiteral("Turn it on in Settings.");
        content.actionTitle = QStringLiteral("Open Settings");
        // Without a settings page the button keeps its title but is disabled. The action stays
        // openSettings even then, so whoever carries it out has to check again.
        content.actionEnabled = canOpenSettings;
        content.action = Action::openSettings;
        break;
    case Kind::noLocationService:
        content.view = QString::fromLatin1(emptyStateView);
        content.symbol = QStringLiteral("location.slash");
        content.message = QStringLiteral("No location service is running");
        content.detail = QStringLiteral("The weather needs GeoClue on the system bus to find where you are.");
        content.action = Action::none;
        break;
    case Kind::failed:
        content.view = QString::fromLatin1(emptyStateView);
        content.symbol = QStringLiteral("cloud.slash");
        content.message = QStringLiteral("Couldn't load the forecast");
        // The failure's own message becomes the detail line; action stays none and the button
        // title stays empty.
        content.detail = availability.message();
        break;
    }
    return content;
}

} // namespace vumo::app
