#pragma once

#include "VumoKit/support/Date.h"
#include "VumoKit/support/Uuid.h"
#include "VumoPlatform/runtime/Scheduler.h"
#include "VumoServices/mirrored/MirroredActivity.h"
#include "VumoServices/profile/BuildProfile.h"

#include <QObject>
#include <QString>

#include <map>
#include <string>

namespace vumo::kit {
class ActivityPayload;
class SettingsStore;
} // namespace vumo::kit
namespace vumo::platform {
class DiagnosticsLog;
}
namespace vumo::services {
class MirroredActivityService;
}

namespace vumo::app {

class PayloadRoad;

// The phone's live activities in the menu bar, as pills: one per activity, replaced in place at each
// report, the leftmost one kept up while it exists, all cleared when the last goes or the feature is
// switched off. Main thread only.
class MirroredActivityFeed final : public QObject {
public:
    static constexpr kit::TimeInterval reassertInterval = 2.0;

    // Everything given by reference outlives the feed; `service` is none where nothing is mirrored.
    MirroredActivityFeed(PayloadRoad& road, const kit::SettingsStore& settings,
                         services::MirroredActivityService* service, platform::Scheduler& scheduler,
                         services::BuildProfile profile, const platform::DiagnosticsLog& log,
                         QObject* parent = nullptr);

    // Starts the service when the setting is on, the edition offers mirroring and the process may read
    // other applications' menu-bar items. The consumer of the service's reports is made once and reused.
    void start();
    // Stops the service and the reassertion, forgets every activity and clears their pills at once.
    void stop();
    // The service's reports are no longer taken; they wait in its stream.
    void stopDelivery();

private:
    // One live activity: every payload made for it shares its id and creation time, so each
    // re-submission replaces the pill in place and restarts its time.
    struct MirroredEntry {
        kit::Uuid payloadID;
        kit::Date createdAt;
        services::MirroredActivity activity;
    };
    void handle(const services::MirroredActivityEvent& event);
    kit::ActivityPayload mirroredPayload(const MirroredEntry& entry) const;
    void startReassert();
    void stopReassert();
    void clearPills();

    PayloadRoad& m_road;
    const kit::SettingsStore& m_settings;
    services::MirroredActivityService* m_service;
    platform::Scheduler& m_scheduler;
    services::BuildProfile m_profile;
    const platform::DiagnosticsLog& m_log;

    std::map<std::string, MirroredEntry> m_activities; // by the activity's identifier
    platform::Scheduler::TimerId m_reassert = 0;
    bool m_observing = false;
};

} // namespace vumo::app
