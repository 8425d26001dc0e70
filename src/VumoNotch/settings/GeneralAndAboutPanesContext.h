#pragma once

#include <string>

namespace vumo::services {
class UpdateService;
}
namespace vumo::sync {
class SyncCoordinator;
}

namespace vumo::app {

// What the General and About panes (with the About pane's Sync card) reach of the running
// application: the notch's measurements, the synced store, updates and the welcome tour. Main thread.
class GeneralAndAboutPanesContext {
public:
    virtual ~GeneralAndAboutPanesContext() = default;

    // Measures every screen again with the notch-size corrections and resizes the panels.
    virtual void rebuildNotch() = 0;
    // The notch geometry measured on every screen that has a panel, one block of lines per screen.
    virtual std::string notchGeometryReport() const = 0;
    // The synced records' coordinator; none where the application has none.
    virtual sync::SyncCoordinator* syncCoordinator() = 0;
    // None where the application made no update service.
    virtual services::UpdateService* updateService() = 0;
    // Asks for the welcome tour, as the welcome notification does.
    virtual void showWelcome() = 0;
};

} // namespace vumo::app
