#pragma once

#include "VumoServices/diagnostics/DiagnosticsReport.h"
#include "VumoServices/profile/BuildProfile.h"

#include <functional>
#include <string>
#include <vector>

namespace vumo::kit {
class ClockSource;
class SettingsStore;
} // namespace vumo::kit
namespace vumo::platform {
class DiagnosticsLog;
}
namespace vumo::services {
class BrightnessService;
class EventTapService;
class IdleService;
class NowPlayingSource;
} // namespace vumo::services
namespace vumo::sync {
class RudaRepository;
class SyncCoordinator;
} // namespace vumo::sync

namespace vumo::app {

class ActivityBridge;
class NotchWindowController;
class RudaHub;

// Gathers the diagnostics report's facts from the running application, anew at every call. Main
// thread only.
class DiagnosticsBuilder {
public:
    static constexpr int logLines = 40;

    // Everything the report reads; each must outlive the builder.
    struct Sources {
        NotchWindowController& controller;
        RudaHub& hub;
        const ActivityBridge& bridge;
        const services::BrightnessService& brightness;
        const services::EventTapService& eventTap;
        const services::IdleService& idle;
        const services::NowPlayingSource* media; // none when the helper is missing
        const sync::SyncCoordinator& sync;
        const kit::SettingsStore& settings;
        const platform::DiagnosticsLog& log;
        const kit::ClockSource& clock;
        services::BuildProfile profile;
        // The synced records once their store is open, else none.
        std::function<const sync::RudaRepository*()> repository;
        // The machine's model name; empty when unknown.
        std::function<std::string()> machineModel;
        // The system's own name for itself.
        std::function<std::string()> operatingSystem;
    };

    explicit DiagnosticsBuilder(Sources sources);

    // One (title, state name) row per privacy permission, in the permissions' order; unset, the
    // report lists none.
    std::function<std::vector<services::DiagnosticsReport::Row>()> permissionRows;

    services::DiagnosticsReport build() const;

private:
    Sources m_sources;
};

} // namespace vumo::app
