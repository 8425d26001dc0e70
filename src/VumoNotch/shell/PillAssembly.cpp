#include "VumoNotch/shell/PillAssembly.h"

#include "VumoKit/support/Uuid.h"
#include "VumoNotch/bridge/TrayPill.h"
#include "VumoNotch/shell/AppCore.h"
#include "VumoNotch/shell/SampleActivities.h"
#include "VumoNotch/shell/SystemMonitors.h"
#include "VumoPlatform/runtime/MainThread.h"

namespace vumo::app {

PillAssembly::PillAssembly(AppCore& core, SystemMonitors& monitors, NotchWindowController& controller,
                           platform::FrontmostApplication& frontmost)
    : pillActions(monitors.mirrored),
      surface(controller, core.coordinator, pillActions, monitors.media.get()),
      bridge(core.coordinator, core.settings, surface, monitors.bridgeServices(&frontmost),
             ActivityBridge::Environment{core.clock, core.scheduler, monitors.sounds, core.log, core.profile,
                                         core.switches}),
      focusFilter(core.defaults), focusFilterTarget(&monitors.focus, [](services::FocusService*) {}),
      focusFilterBus([filter = &focusFilter](const FocusFilterChoice& choice) {
          filter->apply(choice.name(), choice.symbol());
      }),
      m_core(core), m_monitors(monitors) {
    bridge.onNowPlayingChange =
        platform::weakCallback(&surface, [](NotchSurfaceLink* link, const services::NowPlayingState& state) {
            link->setNowPlayingEverywhere(state);
        });
    monitors.mirrored.onFrame = platform::weakCallback(
        &surface, [](NotchSurfaceLink* link, const std::string& identifier, const QImage& frame) {
            link->storeMirroredFrame(identifier, frame);
        });
    // Every notch gets the synthetic phone live activity as a captured frame, so the mirrored pill
    // can be shown without a phone.
    if (core.switches.demo) {
        if (const auto strip = SampleActivities::syntheticStrip(2)) {
            surface.storeMirroredFrame(SampleActivities::demoSourceID, *strip);
        }
    }
}

void PillAssembly::start() {
    // The Focus filter's name and symbol are in the Focus service before it starts. What restoring
    // them publishes is dropped: the service's first state at start carries them, and that state
    // must stay the one the bridge takes as the launch's, which makes no pill.
    focusFilter.restore(focusFilterTarget);
    m_monitors.focus.states().drain();
    if (const QString problem = focusFilterBus.publish(QDBusConnection::sessionBus()); !problem.isEmpty()) {
        m_core.log.write(QStringLiteral("focus filter: ") + problem);
    }
    bridge.start();
}

void PillAssembly::showTrayAdded(const std::vector<services::TrayItem>& added) {
    bridge.emitPayload(kit::ActivityPayload(kit::Uuid::random(), trayAddedPill(added), m_core.clock.now()));
}

} // namespace vumo::app
