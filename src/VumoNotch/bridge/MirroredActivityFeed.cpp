/*
 * Turns the service's reports of mirrored activities into payloads on the road and keeps one of
 * them alive. Events flow from the service's stream into handle, which updates m_activities and
 * emits; a repeating timer then re-emits from the same map. An entry's payload id and creation
 * time are fixed when it is first made, so handle and the timer submit the same identity. When the
 * map empties, or on stop, the timer is cancelled and the coordinator is cleared of this kind.
 */
#include "VumoNotch/bridge/MirroredActivityFeed.h"

#include "VumoKit/activity/ActivityCoordinator.h"
#include "VumoKit/settings/SettingsStore.h"
#include "VumoNotch/bridge/ActivitySurface.h"
#include "VumoNotch/bridge/MirroredPill.h"
#include "VumoNotch/bridge/PayloadRoad.h"
#include "VumoPlatform/diagnostics/DiagnosticsLog.h"
#include "VumoPlatform/runtime/MainThread.h"
#include "VumoServices/mirrored/MirroredActivityService.h"

#include <algorithm>
#include <utility>
#include <variant>
#include <vector>

namespace vumo::app {

MirroredActivityFeed::MirroredActivityFeed(PayloadRoad& road, const kit::SettingsStore& settings,
                                           services::MirroredActivityService* service,
                                           platform::Scheduler& scheduler, services::BuildProfile profile,
                                           const platform::DiagnosticsLog& log, QObject* parent)
    : QObject(parent), m_road(road), m_settings(settings), m_service(service), m_scheduler(scheduler),
      m_profile(std::move(profile)), m_log(log) {}

void MirroredActivityFeed::start() {
    services::MirroredActivityService* service = m_service;
    if (!m_settings.mirroredActivitiesEnabled() || service == nullptr) {
        return;
    }
    if (!m_profile.has(services::Capability::mirroredActivities) || !service->hasAccessibility()) {
        return;
    }
    // m_observing stays set once true, also across stop, so a later start reuses the consumer
    // instead of calling consume on the stream again. Consuming comes before service->start(), so
    // a consumer is in place when the first report arrives.
    if (!m_observing) {
        m_observing = true;
        service->events().consume(
            this, platform::weakCallback(
                      this, [](MirroredActivityFeed* feed, const services::MirroredActivityEvent& event) {
                          feed->handle(event);
                      }));
    }
    service->start();
    m_log.write(QStringLiteral("mirrored activities started, capture=%1")
                    .arg(service->canCapture() ? QStringLiteral("true") : QStringLiteral("false")));
}

// The service reports every activity it knew as gone while stopping; those reports find nothing left.
void MirroredActivityFeed::stop() {
    if (m_service != nullptr) {
        m_service->stop();
    }
    // The map is emptied here instead of waiting for the service's own reports. One that arrives
    // later erases nothing, finds the map empty and only repeats stopReassert and clearPills.
    stopReassert();
    m_activities.clear();
    clearPills();
}

void MirroredActivityFeed::stopDelivery() {
    // m_observing is set only after start has found a service, so the pointer needs no null test
    // here.
    if (m_observing) {
        m_service->events().cancel();
    }
}

void MirroredActivityFeed::handle(const services::MirroredActivityEvent& event) {
    if (const auto* gone = std::get_if<services::MirroredActivityDisappeared>(&event)) {
        m_activities.erase(gone->identifier);
        // While others remain, the vanished activity's pill runs out by itself.
        if (m_activities.empty()) {
            stopReassert();
            clearPills();
        }
        return;
    }
    const auto* appeared = std::get_if<services::MirroredActivityAppeared>(&event);
    const auto* changed = std::get_if<services::MirroredActivityChanged>(&event);
    // Whatever is neither gone nor appeared is taken to be a change, and changed is dereferenced
    // untested. A further event alternative needs its own branch before this line.
    const services::MirroredActivity& activity = appeared ? appeared->activity : changed->activity;
    // try_emplace leaves an existing entry alone, so a repeated report keeps the first payload id
    // and creation time, and only the activity is replaced below. The id and time made for the
    // call are then dropped.
    auto [it, added] = m_activities.try_emplace(activity.identifier,
                                                MirroredEntry{kit::Uuid::random(), m_road.now(), activity});
    if (!added) {
        it->second.activity = activity;
    }
    m_road.emitPayload(mirroredPayload(it->second));
    startReassert();
}

kit::ActivityPayload MirroredActivityFeed::mirroredPayload(const MirroredEntry& entry) const {
    return kit::ActivityPayload(entry.payloadID, mirroredPill(entry.activity, m_settings), entry.createdAt);
}

// The leftmost activity is the one whose pixels are streamed; re-submitting it every two seconds
// keeps its pill up for as long as it exists.
void MirroredActivityFeed::startReassert() {
    // A non-zero id means the timer already runs. Scheduling again at each report would overwrite
    // that id, and the earlier timer could no longer be cancelled.
    if (m_reassert != 0) {
        return;
    }
    m_reassert = m_scheduler.scheduleRepeating(
        reassertInterval, platform::weakCallback(this, [](MirroredActivityFeed* feed) {
            std::vector<const MirroredEntry*> entries;
            for (const auto& [identifier, entry] : feed->m_activities) {
                entries.push_back(&entry);
            }
            if (entries.empty()) {
                return;
            }
            // Equal positions keep the map's order, by identifier, so the choice stays the same
            // from tick to tick. With left edges at 900, 850 and 870, the entry at 850 is emitted.
            std::stable_sort(entries.begin(), entries.end(),
                             [](const MirroredEntry* a, const MirroredEntry* b) {
                                 return a->activity.frame.minX() < b->activity.frame.minX();
                             });
            feed->m_road.emitPayload(feed->mirroredPayload(*entries.front()));
        }));
}

void MirroredActivityFeed::stopReassert() {
    // The id is zeroed in the same step as the cancel; otherwise startReassert would take the old
    // timer for a running one and never schedule again.
    m_scheduler.cancel(std::exchange(m_reassert, 0));
}

// Shown or waiting, they go at once.
void MirroredActivityFeed::clearPills() {
    kit::ActivityCoordinator& coordinator = m_road.coordinator();
    const auto& current = coordinator.current();
    // Read before the clear, which may take the shown pill away. The surface is asked to show what
    // is current only if a mirrored pill was up; removing a waiting one leaves the display alone.
    const bool wasShown = current && current->kind() == kit::ActivityKind::mirroredActivity;
    coordinator.clear(kit::ActivityKind::mirroredActivity);
    if (wasShown) {
        m_road.surface().showCurrent();
    }
}

} // namespace vumo::app
