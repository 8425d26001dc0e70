#pragma once

#include <functional>
#include <optional>
#include <string>

namespace vumo::kit {

// The developer's switches, read once at start-up from the environment (each on when its variable
// is set, to any value, the empty one too) and handed to whoever honours one.
struct DevelopmentSwitches {
    bool noBluetooth = false; // VUMO_NO_BT: Bluetooth is never started
    bool trace = false;       // VUMO_TRACE: the diagnostics log and the notch's state trace are on
    bool demo = false;        // VUMO_DEMO: clicks elsewhere leave an open notch open
    bool buddyDebug = false;  // VUMO_BUDDY_DEBUG: a red line marks each buddy's drawing frame

    // Applied at the end of the launch.
    std::string demoValue = {};               // VUMO_DEMO's value: "weather" stages the weather demonstration
    bool cloudDatabaseProbe = false;          // VUMO_CLOUD_DATABASE_PROBE: the cloud database is probed
    bool idleProbe = false;                   // VUMO_IDLE_PROBE: the seconds since the last input are traced
    std::optional<std::string> seedTray = {}; // VUMO_SEED_TRAY: a folder, or paths joined by ':', copied in
    std::optional<std::string> settings = {}; // VUMO_SETTINGS: the settings window opens on the pane it names
    bool requestCalendar = false;             // VUMO_REQUEST_CALENDAR: calendar access is asked for
    bool hover = false;                       // VUMO_HOVER: every notch stays hovered
    std::optional<std::string> open = {};     // VUMO_OPEN: the Desk opens; "tray" picks the Tray tab

    // The value of an environment variable as the process got it, or none when it is not set.
    using Lookup = std::function<std::optional<std::string>(const char* name)>;
    static DevelopmentSwitches read(const Lookup& variable);

    friend bool operator==(const DevelopmentSwitches&, const DevelopmentSwitches&) = default;
};

} // namespace vumo::kit
