#pragma once

#include "VumoKit/support/DevelopmentSwitches.h"
#include "VumoServices/profile/BuildProfile.h"

#include <QRectF>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace vumo::kit {
class ActivityCoordinator;
class ClockSource;
} // namespace vumo::kit

namespace vumo::platform {
class CloudDatabase;
class DiagnosticsLog;
class InputIdleTime;
class PostgresRecordServer;
class Scheduler;
class ScreenSource;
class SecretStore;
} // namespace vumo::platform

namespace vumo::services {
class CloudKitProbe;
}

namespace vumo::app {

class ActivitySurface;
class DevelopmentSwitchBlock;
class NotchWindowController;
class RudaHub;

// The developer's switches on this desktop: the switch block over the input idle count, a cloud probe on the
// configured database, the default browser and a plain window as the weather demonstration's stage. What a
// switch needs is made only when that switch is on.
class DevelopmentSwitchHost {
public:
    struct Environment {
        NotchWindowController& controller;
        RudaHub& hub;
        const platform::ScreenSource& screens;
        platform::Scheduler& scheduler;
        const platform::DiagnosticsLog& log;
        services::BuildProfile profile;
        const kit::ClockSource& clock;
        platform::SecretStore& secrets;
        // The synced records' cloud database, empty when none is configured.
        QString cloudDatabaseURL;
        QString containerID;
        QString applicationName;
        // Where the sample pill goes.
        kit::ActivityCoordinator& coordinator;
        ActivitySurface& surface;
        // The seconds since the last input, for the idle probe; none when the desktop cannot tell.
        const platform::InputIdleTime* idleTime = nullptr;
        // Opens the settings window.
        std::function<void()> openSettings = {};
    };

    // Everything in the environment must outlive the host.
    DevelopmentSwitchHost(const kit::DevelopmentSwitches& switches, Environment environment);
    ~DevelopmentSwitchHost();
    DevelopmentSwitchHost(const DevelopmentSwitchHost&) = delete;
    DevelopmentSwitchHost& operator=(const DevelopmentSwitchHost&) = delete;

    // The switches the end of the launch applies.
    void apply();
    // The Tray seeding that waits for the synced store.
    void seedTrayAfterStoreOpened();

private:
    void stage(const QRectF& frame);

    std::unique_ptr<platform::PostgresRecordServer> m_probeServer;
    std::unique_ptr<platform::CloudDatabase> m_probeDatabase;
    std::unique_ptr<services::CloudKitProbe> m_cloudProbe;
    std::unique_ptr<QWidget> m_demoStage;
    // Goes first: its answers still on their way find it gone.
    std::unique_ptr<DevelopmentSwitchBlock> m_block;
};

} // namespace vumo::app
