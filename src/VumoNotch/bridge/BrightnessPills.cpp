/*
 * Builds the pills for the display's brightness and the keyboard light. The display pill follows
 * the settings for its switch, percentage and duration; the keyboard pill takes no settings, so it
 * always exists and has a fixed duration.
 */
#include "VumoNotch/bridge/BrightnessPills.h"

#include "VumoNotch/bridge/PillParts.h"

namespace vumo::app {

std::optional<kit::ActivityPayloadFields> displayPill(const services::BrightnessState& state,
                                                      const kit::SettingsStore& settings) {
    if (!settings.displayEnabled()) {
        return std::nullopt;
    }
    // The larger sun needs a level above one half: 0.51 shows "sun.max.fill", while exactly 0.5
    // still shows "sun.min.fill".
    return kit::ActivityPayloadFields{
        .kind = kit::ActivityKind::display,
        .priority = kit::ActivityPriority::interrupt,
        .dedupeKey = "display",
        .leading = pill::symbol(state.level > 0.5 ? "sun.max.fill" : "sun.min.fill"),
        .title = "Built-in Display",
        .trailing = pill::level(state.level, settings.displayShowPercentage()),
        .duration = settings.displayDuration(),
    };
}

kit::ActivityPayloadFields keyboardBacklightPill(double level) {
    return {
        .kind = kit::ActivityKind::keyboardBacklight,
        .priority = kit::ActivityPriority::interrupt,
        .dedupeKey = "kbBacklight",
        .leading = pill::symbol("keyboard.fill"),
        .title = "Keyboard Brightness",
        .trailing = kit::trailing::Bar{level},
        .duration = 1.5,
    };
}

} // namespace vumo::app
