/*
 * Builds the Desk's services from the core's settings and folders and ties them into one hub.
 * Members are constructed in the order the class declares them, so the services handed to the hub
 * exist before it and go after it. The service addresses are read from the settings once, here.
 */
#include "VumoNotch/shell/RudaAssembly.h"

#include "VumoNotch/shell/AppCore.h"
#include "VumoNotch/shell/permissions/DesktopPermissions.h"

#include <QUrl>

namespace vumo::app {

namespace {

// The desktop's location service through GeoClue, which asks the user once and remembers the answer
// itself; the settings keep the last answer it gave us, so the next launch knows it before asking.
platform::QtLocationManager::Options locationOptions(kit::SettingsStore& settings) {
    const kit::LocationAuthorization stored = settings.locationAuthorization();
    // An undetermined answer is passed as an empty optional, so that not having asked yet is told
    // apart from a refusal. The callback holds the store by reference, so the store must outlive
    // the location manager.
    return platform::QtLocationManager::Options{
        .sourceName = QStringLiteral("geoclue2"),
        .parameters = {{QStringLiteral("desktopId"), QStringLiteral("vumonotch")}},
        .storedAnswer =
            stored == kit::LocationAuthorization::notDetermined ? std::nullopt : std::optional(stored),
        .remember =
            [&settings](kit::LocationAuthorization answer) { settings.setLocationAuthorization(answer); },
    };
}

QUrl settingURL(const std::string& text) {
    return QUrl(QString::fromStdString(text));
}

} // namespace

// Members missing from this list build themselves. `documents` takes `office` and `pdfText` in its
// own initialiser and so has to stay below both in the class.
RudaAssembly::RudaAssembly(AppCore& core, DesktopPermissions& permissions)
    : shortcutsFolder(platform::ShortcutsFolder::defaultFolder(), &core.log),
      locationManager(locationOptions(core.settings)),
      placeNames(settingURL(core.settings.geocodingServiceURL())),
      weatherService(settingURL(core.settings.weatherServiceURL()),
                     settingURL(core.settings.weatherAttributionURL())),
      office(core.dataFolder + QStringLiteral("/Office")), desktop(permissions, core.log),
      hub(RudaHubEnvironment{
          .settings = core.settings,
          .clock = core.clock,
          .scheduler = core.scheduler,
          .shortcuts = shortcutsFolder,
          .applications = applicationCatalog,
          .pasteboard = pasteboard,
          .frontmost = frontmost,
          .clipboardImages = clipboardImages,
          .location = locationManager,
          .placeNames = placeNames,
          .weather = weatherService,
          .desktop = desktop,
          .trayFiles = trayFiles,
          .pipelines = {images, archives, clipboardWriter, documents, paper},
          .dataFolder = core.dataFolder,
          .switches = core.switches,
      }) {
    // The hub gets the address of the core's own director, so the core must outlive this assembly.
    hub.setBuddyDirector(&core.buddyDirector);
}

} // namespace vumo::app
