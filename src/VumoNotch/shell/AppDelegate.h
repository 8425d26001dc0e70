#pragma once

#include "VumoKit/activity/ActivityInteraction.h"
#include "VumoKit/activity/ActivityPayload.h"
#include "VumoKit/notch/NotchEffect.h"

#include <QObject>

#include <memory>

namespace vumo::kit {
class ActivityCoordinator;
class SettingsStore;
} // namespace vumo::kit

namespace vumo::app {

class ActivityBridge;
class AppTick;
class NotchWindowController;

// The composition root: creates every long-lived object once at launch, hands each service its
// Linux backend, wires them together with callbacks and owns them until the process ends. At
// termination only the bridge is stopped. Main thread only; one per process.
class AppDelegate final : public QObject {
public:
    AppDelegate();
    ~AppDelegate() override;

    // The launch sequence; the first panels exist when it returns and show once the event loop runs.
    void applicationDidFinishLaunching();
    // Stops the bridge: its consumers, monitors, the now-playing helper and keep-awake.
    void applicationWillTerminate();

    // Shows the payload on every screen's notch.
    void presentEverywhere(const kit::ActivityPayload& payload);
    // Every notch shows the coordinator's current payload, or closes when there is none.
    void syncCoordinatorToSurface();
    // Whether the drawer of some screen's notch is open.
    bool anyDrawerOpen() const;
    // The effects a view model hands over instead of carrying them out.
    void handleEffect(const kit::NotchEffect& effect);
    // A pill's click action.
    void perform(const kit::ActivityInteraction& interaction);

    kit::SettingsStore* settings() const;
    kit::ActivityCoordinator* coordinator() const;
    NotchWindowController* notchController() const;
    ActivityBridge* bridge() const;
    AppTick* tick() const;

private:
    struct Parts;
    std::unique_ptr<Parts> m;
};

} // namespace vumo::app
