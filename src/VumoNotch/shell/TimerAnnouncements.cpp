/*
 * Joins the store to the tick: the timers duty passes the clock's time to the store's check, and a
 * timer the store reports as finished becomes a pill that goes to the given function.
 */
#include "VumoNotch/shell/TimerAnnouncements.h"

#include "VumoKit/support/ClockSource.h"
#include "VumoNotch/bridge/TimerPill.h"
#include "VumoNotch/shell/AppTick.h"
#include "VumoServices/timers/TimerStore.h"

namespace vumo::app {

void announceFinishedTimers(services::TimerStore& timers, AppTick& tick, const kit::ClockSource& clock,
                            std::function<void(kit::ActivityPayloadFields)> show) {
    timers.setOnFinished(
        [show = std::move(show)](const services::VumoTimer& timer) { show(timerEndedPill(timer)); });
    tick.addDuty(AppTick::Slot::timers, [&timers, &clock] { timers.check(clock.now()); });
}

} // namespace vumo::app
