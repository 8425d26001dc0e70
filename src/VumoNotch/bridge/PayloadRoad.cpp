/*
 * Carries payloads to the coordinator and, on its word, to the surface. Both sendPill overloads
 * end in emitPayload, so each payload leaves one log line, whether shown or held.
 */
#include "VumoNotch/bridge/PayloadRoad.h"

#include "VumoKit/activity/ActivityCoordinator.h"
#include "VumoKit/activity/ActivityPayload.h"
#include "VumoKit/support/ClockSource.h"
#include "VumoKit/support/RawEnum.h"
#include "VumoNotch/bridge/ActivitySurface.h"
#include "VumoPlatform/diagnostics/DiagnosticsLog.h"
#include "VumoPlatform/support/QtText.h"

#include <utility>

namespace vumo::app {

using platform::toQString;

PayloadRoad::PayloadRoad(kit::ActivityCoordinator& coordinator, ActivitySurface& surface,
                         const kit::ClockSource& clock, const platform::DiagnosticsLog& log)
    : m_coordinator(coordinator), m_surface(surface), m_clock(clock), m_log(log) {}

void PayloadRoad::emitPayload(const kit::ActivityPayload& payload) {
    // The coordinator must be asked first, since its answer decides whether the surface is called.
    // A held payload is only logged here.
    const bool shown = m_coordinator.submit(payload);
    m_log.write(QStringLiteral("emit %1 prio=%2 \u2192 %3")
                    .arg(toQString(kit::rawValue(payload.kind())),
                         toQString(kit::caseName(payload.priority())),
                         shown ? QStringLiteral("present") : QStringLiteral("held")));
    if (shown) {
        m_surface.present(payload);
    }
}

kit::Date PayloadRoad::now() const {
    return m_clock.now();
}

void PayloadRoad::sendPill(kit::ActivityPayloadFields fields) {
    // Each call makes a new id. A caller that must keep one id across submissions, as the mirrored
    // feed does, builds its own payload and calls emitPayload.
    emitPayload(kit::ActivityPayload(kit::Uuid::random(), std::move(fields), now()));
}

// Lets the result of a rule that may give no pill be passed straight in; an empty one is neither
// submitted nor logged.
void PayloadRoad::sendPill(std::optional<kit::ActivityPayloadFields> fields) {
    if (fields) {
        sendPill(std::move(*fields));
    }
}

} // namespace vumo::app
