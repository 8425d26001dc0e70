#pragma once

#include "VumoKit/support/DevelopmentSwitches.h"

#include <QObject>

#include <memory>
#include <optional>

namespace vumo::platform {
class ApplicationInstance;
} // namespace vumo::platform

namespace vumo::app {

// The composition root: makes the application's assemblies once at launch, in the order each builds
// on the last, wires them together and owns them until the process ends. At termination only the
// bridge and the drag monitors are stopped. Main thread only; one per process.
class AppDelegate final : public QObject {
public:
    // What must happen while the process still has one thread: first thing in main().
    static void prepareProcess();

    // The development switches go to whoever honours one.
    explicit AppDelegate(const kit::DevelopmentSwitches& switches);
    ~AppDelegate() override;

    // Before anything else is made: claims the session's one instance. When another process holds it,
    // asks that one to show its Desk, says so in one line and returns the status this process ends
    // with.
    std::optional<int> claimInstance();
    // The launch sequence; the first panels exist when it returns and show once the event loop runs.
    void applicationDidFinishLaunching();
    // Gives up the session's instance, the file actions under way, and stops the bridge (its consumers,
    // monitors, the now-playing helper and keep-awake) and the notch's drag monitors.
    void applicationWillTerminate();

private:
    struct Parts;
    kit::DevelopmentSwitches m_switches;
    std::unique_ptr<platform::ApplicationInstance> m_instance;
    std::unique_ptr<Parts> m;
};

} // namespace vumo::app
