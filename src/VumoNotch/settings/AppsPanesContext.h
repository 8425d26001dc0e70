#pragma once

#include "VumoKit/support/Date.h"

namespace vumo::platform {
class ApplicationCatalog;
class SerialQueue;
} // namespace vumo::platform
namespace vumo::services {
class QuickAppsService;
}

namespace vumo::app {

class FilePicker;
class LiveBuddyDirector;

// What the Quick Apps, Buddy and Reminders panes reach of the running application. Main thread.
class AppsPanesContext {
public:
    virtual ~AppsPanesContext() = default;

    // The application's one list of quick apps, and the catalogue its installed applications come from.
    virtual services::QuickAppsService& quickApps() = 0;
    virtual const platform::ApplicationCatalog& applicationCatalog() const = 0;
    // Where the installed applications are listed, away from the main thread.
    virtual platform::SerialQueue& applicationScanQueue() = 0;
    // Every notch shows the quick apps as the list now holds them.
    virtual void refreshQuickApps() = 0;
    // Asks the user for files in a modal dialog.
    virtual FilePicker& filePicker() = 0;
    // Every display's buddy placed, drawn, shown or hidden as its settings now say.
    virtual void refreshBuddies() = 0;
    // The buddy's director; none until the application has made one.
    virtual LiveBuddyDirector* buddyDirector() = 0;
    virtual kit::Date now() const = 0;
};

} // namespace vumo::app
