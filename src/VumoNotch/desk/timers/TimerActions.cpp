/*
 * Passes the timer widget's requests on to the hub's timer store.
 */
#include "VumoNotch/desk/timers/TimerActions.h"

#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/desk/RudaHub.h"
#include "VumoServices/timers/TimerStore.h"

#include <string>

namespace vumo::app {

void TimerActions::addTimer(double seconds) {
    m_desk.hub().timerStore().add(seconds, std::string(), true);
}

void TimerActions::toggleTimer(const services::VumoTimer& timer) {
    // The time comes from the Desk's clock at the moment of the call, so callers need not supply
    // one.
    m_desk.hub().timerStore().toggle(timer, m_desk.clock().now());
}

void TimerActions::removeTimer(const services::VumoTimer& timer) {
    m_desk.hub().timerStore().remove(timer);
}

} // namespace vumo::app
