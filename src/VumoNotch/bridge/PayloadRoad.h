#pragma once

#include "VumoKit/activity/ActivityPayloadFields.h"
#include "VumoKit/support/Date.h"

#include <optional>

namespace vumo::kit {
class ActivityCoordinator;
class ActivityPayload;
class ClockSource;
} // namespace vumo::kit
namespace vumo::platform {
class DiagnosticsLog;
}

namespace vumo::app {

class ActivitySurface;

// The one road by which a payload leaves the bridge and its feeds: submitted to the coordinator and,
// when it is shown at once, presented on the surface. Main thread only.
class PayloadRoad {
public:
    // Everything given outlives the road.
    PayloadRoad(kit::ActivityCoordinator& coordinator, ActivitySurface& surface,
                const kit::ClockSource& clock, const platform::DiagnosticsLog& log);

    void emitPayload(const kit::ActivityPayload& payload);
    // Stamps the payload's identity and creation date and sends it down the road.
    void sendPill(kit::ActivityPayloadFields fields);
    void sendPill(std::optional<kit::ActivityPayloadFields> fields);

    kit::ActivityCoordinator& coordinator() const { return m_coordinator; }
    ActivitySurface& surface() const { return m_surface; }
    kit::Date now() const;

private:
    kit::ActivityCoordinator& m_coordinator;
    ActivitySurface& m_surface;
    const kit::ClockSource& m_clock;
    const platform::DiagnosticsLog& m_log;
};

} // namespace vumo::app
