#pragma once

#include "VumoKit/activity/ActivityPayloadFields.h"

#include <functional>

namespace vumo::kit {
class ClockSource;
}
namespace vumo::services {
class TimerStore;
}

namespace vumo::app {

class AppTick;

// Countdowns end with a pill: every step of the tick checks the store at the clock's time, and each
// countdown that reached zero is shown once through `show`. The store, tick and clock outlive what
// the tick runs.
void announceFinishedTimers(services::TimerStore& timers, AppTick& tick, const kit::ClockSource& clock,
                            std::function<void(kit::ActivityPayloadFields)> show);

} // namespace vumo::app
