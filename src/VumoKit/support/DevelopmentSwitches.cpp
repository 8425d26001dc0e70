/*
 * Builds the switches from a lookup the caller passes in, so the values need not come from the
 * real environment. Flags note only that a variable is present; text switches keep its value.
 */
#include "VumoKit/support/DevelopmentSwitches.h"

namespace vumo::kit {

DevelopmentSwitches DevelopmentSwitches::read(const Lookup& variable) {
    // VUMO_TRACE=0 therefore turns tracing on as well.
    const auto isSet = [&](const char* name) { return variable(name).has_value(); };
    DevelopmentSwitches switches;
    switches.noBluetooth = isSet("VUMO_NO_BT");
    switches.trace = isSet("VUMO_TRACE");
    const auto demo = variable("VUMO_DEMO");
    switches.demo = demo.has_value();
    // Unset and empty both give empty text here; the demo flag tells them apart.
    switches.demoValue = demo.value_or(std::string());
    switches.buddyDebug = isSet("VUMO_BUDDY_DEBUG");
    // Also under its first name, which scripts may still set.
    switches.cloudDatabaseProbe = isSet("VUMO_CLOUD_DATABASE_PROBE") || isSet("VUMO_CLOUDKIT_PROBE");
    switches.idleProbe = isSet("VUMO_IDLE_PROBE");
    switches.seedTray = variable("VUMO_SEED_TRAY");
    switches.settings = variable("VUMO_SETTINGS");
    switches.requestCalendar = isSet("VUMO_REQUEST_CALENDAR");
    switches.hover = isSet("VUMO_HOVER");
    switches.open = variable("VUMO_OPEN");
    return switches;
}

} // namespace vumo::kit
