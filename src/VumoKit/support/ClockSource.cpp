/*
 * Reads the system clock and turns its tick count into fractional seconds since 1970.
 */
#include "VumoKit/support/ClockSource.h"

#include <chrono>

namespace vumo::kit {

Date SystemClock::now() const {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return Date::fromSecondsSince1970(std::chrono::duration<double>(since).count());
}

} // namespace vumo::kit
