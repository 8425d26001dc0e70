#pragma once

namespace vumo::kit {

// The developer's switches, read once at start-up from the environment (each on when its variable
// is set, to any value, the empty one too) and handed to whoever honours one.
struct DevelopmentSwitches {
    bool noBluetooth = false; // VUMO_NO_BT: Bluetooth is never started
    bool trace = false;       // VUMO_TRACE: the diagnostics log and the notch's state trace are on
    bool demo = false;        // VUMO_DEMO: clicks elsewhere leave an open notch open
    bool buddyDebug = false;  // VUMO_BUDDY_DEBUG: a red line marks each buddy's drawing frame

    friend bool operator==(const DevelopmentSwitches&, const DevelopmentSwitches&) = default;
};

} // namespace vumo::kit
