#pragma once

#include "VumoKit/support/DevelopmentSwitches.h"

#include <QObject>

#include <memory>
#include <optional>

namespace vumo::platform {
class ApplicationInstance;
} // namespace vumo::platform

namespace vumo::app {

// The composition root: creates every long-lived object once at launch, hands each service its
// Linux backend, wires them together and owns them until the process ends. At termination only the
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
    // Stops the bridge (its consumers, monitors, the now-playing helper and keep-awake) and the
    // notch's drag monitors.
    void applicationWillTerminate();

private:
    // The launch, step by step, in the order applicationDidFinishLaunching() takes them.
    void startNotchSurface();
    void startRudaServices();
    void startActivityBridge();
    void wireNotchModels();
    void startUpdates();
    void startMenus();
    void startRudaAndDrops();
    void startTick();
    void startDiagnostics();
    void startSyncedStore();
    void connectMenuHooks();
    void applyDevelopmentSwitches();
    void startSettingsWindow();
    void startOnboarding();
    void startBuddyDirector();

    struct Parts;
    kit::DevelopmentSwitches m_switches;
    std::unique_ptr<platform::ApplicationInstance> m_instance;
    std::unique_ptr<Parts> m;

    void installSyntheticMirroredFrame();
};

} // namespace vumo::app
