#pragma once

#include "VumoKit/activity/ActivityKind.h"
#include "VumoKit/support/Date.h"
#include "VumoKit/support/DevelopmentSwitches.h"
#include "VumoPlatform/screens/ScreenFacts.h"
#include "VumoServices/profile/BuildProfile.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

namespace vumo::platform {
class InputIdleTime;
class Scheduler;
class ScreenSource;
} // namespace vumo::platform

namespace vumo::services {
class CloudKitProbe;
}

namespace vumo::kit {
class ActivityCoordinator;
class ClockSource;
} // namespace vumo::kit

namespace vumo::app {

class ActivitySurface;
class NotchWindowController;
class RudaHub;

// What the developer's switches do once the application runs: stage the weather demonstration,
// probe the cloud container and the idle time, copy files onto the Tray, ask for calendar access,
// show a sample pill, open the settings window, pin the hover state and open the Desk. Actions that wait run
// on the scheduler and do nothing once the block is gone. Lines go to the diagnostics log. Main thread.
class DevelopmentSwitchBlock final : public QObject {
public:
    static constexpr kit::TimeInterval demoClickDelay = 4;
    static constexpr kit::TimeInterval attributionDelay = 14;
    static constexpr kit::TimeInterval idleProbeDelay = 1.5;
    static constexpr kit::TimeInterval calendarRequestDelay = 1.5;
    static constexpr kit::TimeInterval hoverDelay = 2.5;
    static constexpr kit::TimeInterval openDelay = 1;
    static constexpr kit::TimeInterval samplePillDelay = 1;
    static constexpr kit::TimeInterval settingsDelay = 0.6;
    static constexpr kit::TimeInterval samplePillDuration = 600;

    struct Environment {
        NotchWindowController& controller;
        RudaHub& hub;
        const platform::ScreenSource& screens;
        platform::Scheduler& scheduler;
        // Writes one line to the diagnostics log, when it is on.
        std::function<void(const QString& line)> diag;
        services::BuildProfile profile;
        // Needed only by the switch that reads it; none when that switch is off.
        const platform::InputIdleTime* idleTime = nullptr;
        const services::CloudKitProbe* cloudProbe = nullptr;
        // Puts the dark backdrop of the weather demonstration over the screen; it stays until the
        // process ends.
        std::function<void(const platform::ScreenFacts& screen)> stage;
        // The desktop's default handler for a web address.
        std::function<void(const QUrl& url)> openURL;
        // The sample pill's way onto every notch, and its creation time.
        kit::ActivityCoordinator& coordinator;
        ActivitySurface& surface;
        const kit::ClockSource& clock;
        // Opens the settings window; it picks its pane itself.
        std::function<void()> openSettings = {};
    };

    // Everything in the environment must outlive the block.
    DevelopmentSwitchBlock(kit::DevelopmentSwitches switches, Environment environment,
                           QObject* parent = nullptr);

    // The switches that the end of the launch applies, in their fixed order; called once.
    void apply();
    // The Tray seeding that waits for the synced store to open; called once it has.
    void seedTrayAfterStoreOpened();

private:
    void stageWeatherDemo();
    void probeCloud();
    void probeIdleTime();
    void showSamplePill(kit::ActivityKind kind);
    void seedTrayFromFolder();
    void seedTrayFromPaths();
    void later(kit::TimeInterval delay, std::function<void(DevelopmentSwitchBlock&)> action);

    kit::DevelopmentSwitches m_switches;
    Environment m_env;
};

} // namespace vumo::app
