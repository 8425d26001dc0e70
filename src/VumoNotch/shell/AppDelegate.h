#pragma once

#include <QObject>

#include <memory>

namespace vumo::kit {
class ActivityCoordinator;
class SettingsStore;
} // namespace vumo::kit

namespace vumo::app {

class ActivityBridge;
class AppTick;
class NotchSurfaceLink;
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

    kit::SettingsStore* settings() const;
    kit::ActivityCoordinator* coordinator() const;
    NotchWindowController* notchController() const;
    ActivityBridge* bridge() const;
    AppTick* tick() const;
    // Every screen's notch, as the coordinator and the bridge reach it.
    NotchSurfaceLink* surface() const;

private:
    struct Parts;
    std::unique_ptr<Parts> m;
};

} // namespace vumo::app
